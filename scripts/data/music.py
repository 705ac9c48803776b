#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game's two music loops: mono 16-bit WAV files at 22050 Hz under Data/Music/.

    python3 scripts/data/music.py           write them
    python3 scripts/data/music.py --check   exit 1 unless the committed files are
                                            exactly what this script makes

menu.wav is the calm loop of the menus (C major, 96 beats a minute, 12 bars: a soft
pad, a bell arpeggio, a round bass and a slow tune); play.wav drives the flight
(A minor, 128 beats a minute, 16 bars: four-on-the-floor drums, an eighth-note bass,
chord stabs and a lead). Both are written out as patterns, note by note, and last
exactly 30 s. Every note that rings past the loop's end is folded back onto its start,
so each loop repeats without a seam. Synthesis uses sine partials and noise with fixed
seeds, so the bytes never change between runs; each loop is brought to the effects'
loudness and the game plays it quieter.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wavdata  # noqa: E402

np = wavdata.np

RATE = wavdata.RATE
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(ROOT, "Data", "Music")
TARGET_RMS = 0.16
PEAK_LIMIT = 0.85


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def adsr(n, attack, release, sustain=1.0, hold=None):
    """Linear attack, a hold at `sustain` for `hold` seconds (the note's length), then an
    exponential release."""
    env = np.zeros(n)
    a = max(1, min(n, int(attack * RATE)))
    env[:a] = np.linspace(0.0, sustain, a)
    h = n if hold is None else min(n, max(a, int(hold * RATE)))
    env[a:h] = sustain
    t = np.arange(n - h) / RATE
    env[h:] = sustain * np.exp(-t / max(release, 1e-3))
    return env


def partials(f, seconds, weights, decay=0.0, vibrato=0.0, detune=0.0):
    """Sine partials (multiple, weight) of f; bright partials die first with `decay`."""
    t = times(seconds)
    wobble = vibrato * np.sin(2 * np.pi * 5.0 * t) if vibrato else 0.0
    out = np.zeros_like(t)
    for mult, weight in weights:
        for cents in ((-detune, detune) if detune else (0.0,)):
            g = f * mult * 2.0 ** (cents / 1200.0)
            out += weight * np.sin(2 * np.pi * g * t + wobble * mult) * np.exp(-decay * mult * t)
    return out


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, len(times(seconds)))


def smooth(x, width):
    """A moving average over `width` samples: a gentle low-pass."""
    kernel = np.ones(width) / width
    return np.convolve(x, kernel, mode="same")


# Instruments: (midi, seconds) -> samples. The note's sound may ring past `seconds`.

def pad(midi, seconds):
    n = len(times(seconds + 1.2))
    s = partials(freq(midi), seconds + 1.2, ((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.06)), detune=6.0)
    return s * adsr(n, 0.5, 0.6, hold=seconds)


def bell(midi, seconds):
    length = seconds + 0.9
    n = len(times(length))
    s = partials(freq(midi), length, ((1, 1.0), (2, 0.3), (3.01, 0.12), (4.2, 0.05)), decay=2.2)
    return s * adsr(n, 0.004, 0.5, hold=0.02)


def round_bass(midi, seconds):
    length = seconds + 0.3
    n = len(times(length))
    s = partials(freq(midi), length, ((1, 1.0), (2, 0.25), (3, 0.06)))
    return s * adsr(n, 0.02, 0.15, sustain=0.9, hold=seconds * 0.9)


def flute(midi, seconds):
    length = seconds + 0.4
    n = len(times(length))
    s = partials(freq(midi), length, ((1, 1.0), (2, 0.12), (3, 0.05)), vibrato=0.25)
    return s * adsr(n, 0.06, 0.25, sustain=0.85, hold=seconds * 0.95)


def drive_bass(midi, seconds):
    length = seconds + 0.08
    n = len(times(length))
    s = partials(freq(midi), length, ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15), (5, 0.08)), decay=1.5)
    return np.tanh(1.8 * s) * adsr(n, 0.004, 0.05, hold=seconds * 0.8)


def stab(midi, seconds):
    length = seconds + 0.25
    n = len(times(length))
    s = partials(freq(midi), length, ((1, 1.0), (2, 0.45), (3, 0.25), (5, 0.1)), decay=3.0, detune=8.0)
    return s * adsr(n, 0.003, 0.12, hold=seconds * 0.5)


def lead(midi, seconds):
    length = seconds + 0.2
    n = len(times(length))
    # odd partials falling by the square: a soft, hollow square
    s = partials(freq(midi), length, ((1, 1.0), (3, 0.11), (5, 0.04), (7, 0.02), (2, 0.1)), vibrato=0.18)
    return s * adsr(n, 0.01, 0.1, sustain=0.9, hold=seconds * 0.9)


def kick(_midi, _seconds):
    t = times(0.3)
    f = 45.0 + 90.0 * np.exp(-t / 0.03)
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.12)
    click = noise(0.3, 21) * np.exp(-t / 0.003) * 0.3
    return body + click


def snare(_midi, _seconds):
    t = times(0.2)
    rattle = smooth(noise(0.2, 22), 3) * np.exp(-t / 0.05)
    body = np.sin(2 * np.pi * 185.0 * t) * np.exp(-t / 0.04)
    return 0.8 * rattle + 0.5 * body


def hat(_midi, _seconds):
    t = times(0.06)
    raw = noise(0.06, 23)
    bright = raw - smooth(raw, 4)  # only the highs
    return bright * np.exp(-t / 0.015)


class Loop:
    """A loop of `bars` bars of four beats; notes are placed by bar and beat."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * RATE))
        self.out = np.zeros(self.length)
        self.cache = {}

    def add(self, instrument, gain, bar, beat, beats, midi=0):
        key = (instrument.__name__, midi, beats)
        if key not in self.cache:
            self.cache[key] = instrument(midi, beats * self.beat)
        sound = self.cache[key] * gain
        start = int(round((bar * 4 + beat) * self.beat * RATE))
        # fold what rings past the end onto the start: the loop has no seam
        for offset in range(0, len(sound), self.length):
            part = sound[offset:offset + self.length]
            at = (start + offset) % self.length
            first = min(len(part), self.length - at)
            self.out[at:at + first] += part[:first]
            self.out[:len(part) - first] += part[first:]

    def tune(self, instrument, gain, bars):
        """bars: one list per bar of (beat, beats, midi)."""
        for bar, notes in enumerate(bars):
            for beat, beats, midi in notes:
                self.add(instrument, gain, bar, beat, beats, midi)


# The menus: C major, I-vi-IV-V, I-iii-IV-V, vi-IV-ii-V.
CALM_CHORDS = [
    ("C", 48, (60, 64, 67)), ("Am", 45, (57, 60, 64)), ("F", 41, (57, 60, 65)), ("G", 43, (55, 59, 62)),
    ("C", 48, (60, 64, 67)), ("Em", 40, (55, 59, 64)), ("F", 41, (57, 60, 65)), ("G", 43, (55, 59, 62)),
    ("Am", 45, (57, 60, 64)), ("F", 41, (57, 60, 65)), ("Dm", 38, (57, 62, 65)), ("G", 43, (55, 59, 62)),
]
CALM_TUNE = [
    [(0, 1.5, 76), (1.5, 0.5, 74), (2, 2, 72)],
    [(0, 1, 72), (1, 1, 76), (2, 2, 81)],
    [(0, 1.5, 79), (1.5, 0.5, 77), (2, 2, 76)],
    [(0, 2, 74), (2, 1, 71), (3, 1, 74)],
    [(0, 1.5, 76), (1.5, 0.5, 79), (2, 2, 84)],
    [(0, 1, 83), (1, 1, 79), (2, 2, 76)],
    [(0, 1, 77), (1, 1, 81), (2, 1.5, 79), (3.5, 0.5, 77)],
    [(0, 2, 79), (2, 2, 74)],
    [(0, 2, 81), (2, 1, 79), (3, 1, 76)],
    [(0, 2, 77), (2, 2, 72)],
    [(0, 1.5, 74), (1.5, 0.5, 76), (2, 2, 77)],
    [(0, 3, 74), (3, 1, 71)],
]


def menu():
    loop = Loop(96, len(CALM_CHORDS))
    for bar, (_name, root, chord) in enumerate(CALM_CHORDS):
        for note in chord:
            loop.add(pad, 0.16, bar, 0, 4, note)
        # the bass on the root, then the fifth
        loop.add(round_bass, 0.55, bar, 0, 2, root)
        loop.add(round_bass, 0.45, bar, 2, 2, root + 7)
        # the bell climbs the chord an octave up in eighths and back
        arp = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 24]
        for i, note in enumerate(arp + arp[::-1]):
            loop.add(bell, 0.12 if i % 2 else 0.17, bar, i * 0.5, 0.5, note)
    loop.tune(flute, 0.42, CALM_TUNE)
    return loop.out


# The flight: A minor, i-VI-III-VII twice, VI-VII-v-i, VI-VII-V-V back to i.
DRIVE_CHORDS = [
    (45, (57, 60, 64)), (41, (57, 60, 65)), (48, (55, 60, 64)), (43, (55, 59, 62)),
    (45, (57, 60, 64)), (41, (57, 60, 65)), (48, (55, 60, 64)), (43, (55, 59, 62)),
    (41, (57, 60, 65)), (43, (55, 59, 62)), (40, (55, 59, 64)), (45, (57, 60, 64)),
    (41, (57, 60, 65)), (43, (55, 59, 62)), (40, (56, 59, 64)), (40, (56, 59, 64)),
]
DRIVE_HOOK = [
    [(0, 0.5, 76), (0.5, 0.5, 76), (1, 0.5, 72), (1.5, 1, 76), (2.5, 0.5, 79), (3, 1, 76)],
    [(0, 0.5, 77), (0.5, 0.5, 76), (1, 1, 72), (2, 2, 69)],
    [(0, 0.5, 72), (0.5, 0.5, 74), (1, 0.5, 76), (1.5, 1, 79), (2.5, 1.5, 76)],
]
DRIVE_TUNE = DRIVE_HOOK + [
    [(0, 1, 74), (1, 1, 71), (2, 1, 74), (3, 1, 79)],
] + DRIVE_HOOK + [
    [(0, 1.5, 79), (1.5, 0.5, 81), (2, 2, 83)],
    [(0, 1, 81), (1, 1, 77), (2, 1, 72), (3, 1, 77)],
    [(0, 1, 79), (1, 1, 74), (2, 1, 71), (3, 1, 74)],
    [(0, 1, 76), (1, 1, 71), (2, 1, 67), (3, 1, 71)],
    [(0, 2, 72), (2, 1, 76), (3, 1, 81)],
    [(0, 1, 81), (1, 0.5, 79), (1.5, 0.5, 77), (2, 2, 76)],
    [(0, 1, 74), (1, 0.5, 76), (1.5, 0.5, 74), (2, 2, 71)],
    [(0, 1, 68), (1, 1, 71), (2, 1, 74), (3, 1, 76)],
    [(0, 2, 80), (2, 1, 76), (3, 1, 71)],
]


def play():
    loop = Loop(128, len(DRIVE_CHORDS))
    last = len(DRIVE_CHORDS) - 1
    for bar, (root, chord) in enumerate(DRIVE_CHORDS):
        for beat in range(4):
            loop.add(kick, 0.75, bar, beat, 1)
            loop.add(hat, 0.22, bar, beat + 0.5, 0.25)
        for beat in (1, 3):
            loop.add(snare, 0.45, bar, beat, 1)
        if bar == last:  # a fill into the loop's start
            for sixteenth in (3.25, 3.5, 3.75):
                loop.add(snare, 0.3, bar, sixteenth, 0.25)
        # eighths on the root, the octave on every fourth
        for i in range(8):
            note = root + 12 if i % 4 == 3 else root
            loop.add(drive_bass, 0.42, bar, i * 0.5, 0.5, note)
        # stabs on the one and the and of two
        for beat in (0, 1.5, 3):
            for note in chord:
                loop.add(stab, 0.1, bar, beat, 0.5, note + 12)
    loop.tune(lead, 0.3, DRIVE_TUNE)
    return loop.out


# File name -> maker. The game loads them by these names (src/audio/Sounds.h).
MUSIC = {
    "menu.wav": menu,
    "play.wav": play,
}


def finish(x):
    """The effects' loudness, no clipping. No fades: the loop runs on."""
    x = x * (TARGET_RMS / np.sqrt(np.mean(x ** 2)))
    peak = np.max(np.abs(x))
    if peak > PEAK_LIMIT:
        # a soft knee on the few peaks keeps the loudness
        x = np.where(np.abs(x) > 0.7, np.sign(x) * (0.7 + 0.15 * np.tanh((np.abs(x) - 0.7) / 0.15)), x)
    return np.clip(x, -PEAK_LIMIT, PEAK_LIMIT)


def wav_bytes(name):
    return wavdata.wav_bytes(finish(MUSIC[name]()))


def build():
    return wavdata.build(FOLDER, MUSIC, wav_bytes)


def check():
    """Problems: a committed file that differs from what this script makes."""
    return wavdata.check(FOLDER, MUSIC, wav_bytes, "music.py")


if __name__ == "__main__":
    wavdata.main(build, check)
