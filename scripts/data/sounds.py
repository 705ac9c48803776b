#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game's sounds: short mono 16-bit WAV files at 22050 Hz under Data/Sounds/.

    python3 scripts/data/sounds.py           write them
    python3 scripts/data/sounds.py --check   exit 1 unless the committed files are
                                             exactly what this script makes

Every sound is made from sine partials, enveloped noise and sweeps with fixed seeds,
so the bytes never change between runs. Each one is brought to the same loudness
(RMS over its loud part), its peak kept below full scale (no clipping), and faded in
and out over a few milliseconds so it starts and ends without a click. The engine is a
loop of whole cycles of every partial (and of noise built from whole cycles), so it
repeats seamlessly; the game resamples it to follow the thrust.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wavdata  # noqa: E402

np = wavdata.np

RATE = wavdata.RATE
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(ROOT, "Data", "Sounds")
TARGET_RMS = 0.16
PEAK_LIMIT = 0.85


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def tone(freq, seconds, decay=0.0, partials=((1, 1.0),)):
    """Sine partials (multiple, weight) of freq, each dying away at `decay` per second
    times its multiple (bright partials fade first, as a struck bar does)."""
    t = times(seconds)
    out = np.zeros_like(t)
    for mult, weight in partials:
        out += weight * np.sin(2 * np.pi * freq * mult * t) * np.exp(-decay * mult * t)
    return out


def sweep(f0, f1, seconds):
    t = times(seconds)
    freq = f0 * (f1 / f0) ** (t / seconds)
    return np.sin(2 * np.pi * np.cumsum(freq) / RATE)


def noise(seconds, seed, cutoff):
    """White noise low-passed at `cutoff` Hz (a one-pole filter run forwards)."""
    raw = np.random.default_rng(seed).uniform(-1.0, 1.0, len(times(seconds)))
    a = np.exp(-2 * np.pi * cutoff / RATE)
    out = np.empty_like(raw)
    acc = 0.0
    for i, x in enumerate(raw):
        acc = a * acc + (1 - a) * x
        out[i] = acc
    return out / (np.max(np.abs(out)) + 1e-9)


def envelope(n, attack, release):
    """Linear attack, then exponential fall to the release's end."""
    env = np.ones(n)
    a = max(1, int(attack * RATE))
    env[:a] = np.linspace(0.0, 1.0, a)
    t = np.arange(n - a) / RATE
    env[a:] = np.exp(-t / max(release, 1e-3))
    return env


def notes(freqs, step, length, partials=((1, 1.0), (2, 0.35), (3, 0.12)), decay=4.0):
    """A little tune: each note starts `step` seconds after the one before and rings."""
    last = int(round((len(freqs) - 1) * step * RATE))
    out = np.zeros(last + len(times(length)))
    for i, f in enumerate(freqs):
        n = tone(f, length, decay, partials)
        start = int(round(i * step * RATE))
        out[start:start + len(n)] += n * envelope(len(n), 0.005, length / 3)
    return out


def finish(signal, fade=0.004):
    """Common loudness, no clipping, click-free ends."""
    x = np.asarray(signal, dtype=np.float64)
    loud = np.abs(x) > 0.1 * np.max(np.abs(x))
    rms = np.sqrt(np.mean(x[loud] ** 2))
    x = x * (TARGET_RMS / rms)
    peak = np.max(np.abs(x))
    if peak > PEAK_LIMIT:
        x *= PEAK_LIMIT / peak
    n = max(1, int(fade * RATE))
    x[:n] *= np.linspace(0.0, 1.0, n)
    x[-n:] *= np.linspace(1.0, 0.0, n)
    return x


def engine():
    """Half a second: a 70 Hz buzz with its harmonics and a breath of rotor noise, every
    component a whole number of cycles long so the loop has no seam."""
    seconds = 0.5
    t = times(seconds)
    n = len(t)
    out = np.zeros(n)
    for mult, weight in ((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12), (8, 0.06)):
        out += weight * np.sin(2 * np.pi * 70 * mult * t + 0.7 * mult)
    # a slow throb, 4 per loop
    out *= 1.0 + 0.15 * np.sin(2 * np.pi * 8 * t)
    # band-limited periodic noise: random phases on whole-cycle frequencies, 100-900 Hz
    spectrum = np.zeros(n // 2 + 1, dtype=complex)
    rng = np.random.default_rng(14)
    band = slice(int(100 * seconds), int(900 * seconds))
    count = band.stop - band.start
    spectrum[band] = np.exp(2j * np.pi * rng.uniform(size=count)) / np.sqrt(np.arange(1, count + 1))
    hiss = np.fft.irfft(spectrum, n)
    out += 0.5 * hiss / np.max(np.abs(hiss)) * np.max(np.abs(out)) * 0.3
    x = out * (TARGET_RMS / np.sqrt(np.mean(out ** 2)))
    return np.clip(x, -PEAK_LIMIT, PEAK_LIMIT)


def take_off():
    s = sweep(180, 520, 0.45) * envelope(len(times(0.45)), 0.08, 0.25)
    return s + 0.4 * noise(0.45, 1, 1500) * envelope(len(times(0.45)), 0.1, 0.2)


def touch_down():
    n = len(times(0.25))
    thud = tone(95, 0.25, 6.0, ((1, 1.0), (2.3, 0.3))) * envelope(n, 0.002, 0.06)
    return thud + 0.5 * noise(0.25, 2, 900) * envelope(n, 0.001, 0.02)


def goal():
    return notes([784, 988, 1175, 1568], 0.09, 0.45, decay=3.0)


def fuel():
    return notes([392, 523, 659, 784], 0.045, 0.18, partials=((1, 1.0), (2, 0.5)), decay=8.0)


def star():
    return notes([1319, 1760, 2093, 2637], 0.05, 0.25, partials=((1, 1.0), (2.76, 0.2)), decay=6.0)


def low_fuel():
    n = len(times(0.12))
    return tone(880, 0.12, 0.0, ((1, 1.0), (3, 0.2))) * envelope(n, 0.005, 0.08)


def wall():
    n = len(times(0.3))
    clank = tone(310, 0.3, 9.0, ((1, 1.0), (2.41, 0.7), (3.93, 0.5), (5.4, 0.3)))
    return clank * envelope(n, 0.001, 0.08) + 0.6 * noise(0.3, 3, 3000) * envelope(n, 0.001, 0.015)


def explosion():
    n = len(times(1.3))
    boom = noise(1.3, 4, 400) * envelope(n, 0.004, 0.35)
    crackle = noise(1.3, 5, 2500) * envelope(n, 0.002, 0.12)
    rumble = sweep(90, 35, 1.3) * envelope(n, 0.01, 0.4)
    return boom + 0.5 * crackle + 0.6 * rumble


def bump():
    n = len(times(0.18))
    return tone(140, 0.18, 10.0, ((1, 1.0), (1.5, 0.5))) * envelope(n, 0.002, 0.04) + \
        0.3 * noise(0.18, 6, 700) * envelope(n, 0.001, 0.02)


def damage():
    n = len(times(0.35))
    grind = np.tanh(3.0 * sweep(420, 160, 0.35)) * envelope(n, 0.003, 0.12)
    return grind + 0.5 * noise(0.35, 7, 2000) * envelope(n, 0.002, 0.08)


def level_complete():
    return notes([523, 659, 784, 1047, 784, 1047], 0.11, 0.5, decay=2.5)


def game_over():
    return notes([392, 330, 262, 196], 0.22, 0.6, partials=((1, 1.0), (2, 0.2)), decay=2.0)


def all_done():
    tune = notes([523, 659, 784, 1047, 1319, 1568, 2093], 0.1, 0.7, decay=2.0)
    chord = sum(tone(f, 0.9, 1.6, ((1, 1.0), (2, 0.3))) for f in (523, 659, 784, 1047))
    out = np.zeros(len(tune) + len(chord))
    out[:len(tune)] += tune
    start = int(round(0.7 * RATE))
    out[start:start + len(chord)] += 0.6 * chord * envelope(len(chord), 0.01, 0.4)
    return out


def countdown():
    n = len(times(0.15))
    return tone(660, 0.15, 0.0, ((1, 1.0), (2, 0.15))) * envelope(n, 0.004, 0.1)


def countdown_go():
    n = len(times(0.4))
    return tone(1320, 0.4, 0.0, ((1, 1.0), (2, 0.15))) * envelope(n, 0.004, 0.2)


def race_end():
    return notes([880, 660, 880, 1320], 0.14, 0.45, decay=3.0)


def menu_move():
    n = len(times(0.05))
    return tone(1200, 0.05, 0.0) * envelope(n, 0.002, 0.015)


def menu_confirm():
    return notes([880, 1320], 0.06, 0.12, partials=((1, 1.0),), decay=10.0)


def menu_back():
    return notes([1320, 880], 0.06, 0.12, partials=((1, 1.0),), decay=10.0)


def menu_type():
    n = len(times(0.03))
    return noise(0.03, 8, 4000) * envelope(n, 0.001, 0.006) + 0.5 * tone(2000, 0.03) * envelope(n, 0.001, 0.005)


# File name -> maker. The game loads them by these names (src/audio/Sounds.h).
SOUNDS = {
    "engine.wav": engine,
    "take_off.wav": take_off,
    "touch_down.wav": touch_down,
    "goal.wav": goal,
    "fuel.wav": fuel,
    "star.wav": star,
    "low_fuel.wav": low_fuel,
    "wall.wav": wall,
    "explosion.wav": explosion,
    "bump.wav": bump,
    "damage.wav": damage,
    "level_complete.wav": level_complete,
    "game_over.wav": game_over,
    "all_done.wav": all_done,
    "countdown.wav": countdown,
    "countdown_go.wav": countdown_go,
    "race_end.wav": race_end,
    "menu_move.wav": menu_move,
    "menu_confirm.wav": menu_confirm,
    "menu_back.wav": menu_back,
    "menu_type.wav": menu_type,
}


def wav_bytes(name):
    samples = SOUNDS[name]()
    if name != "engine.wav":
        samples = finish(samples)
    return wavdata.wav_bytes(samples)


def build():
    return wavdata.build(FOLDER, SOUNDS, wav_bytes)


def check():
    """Problems: a committed file that differs from what this script makes."""
    return wavdata.check(FOLDER, SOUNDS, wav_bytes, "sounds.py")


if __name__ == "__main__":
    wavdata.main(build, check)
