# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the sound and the music generators share: 16-bit mono WAV bytes, writing a
table of generated files into their Data folder, checking the committed ones, and the
command line of both scripts; numpy, from the system Python when another one lacks it."""
import io
import os
import sys
import wave

try:
    import numpy as np
except ImportError:
    # a Python outside Debian's (pyenv, venv) lacks numpy: use the system one
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

RATE = 22050


def wav_bytes(samples):
    """Samples in [-1, 1] as a mono 16-bit WAV file at RATE."""
    pcm = np.rint(np.clip(samples, -1.0, 1.0) * 32767.0).astype("<i2").tobytes()
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    return out.getvalue()


def build(folder, names, make):
    """Writes make(name) for every name into folder; returns the paths below Data/."""
    os.makedirs(folder, exist_ok=True)
    for name in names:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(make(name))
    return [os.path.basename(folder) + "/" + name for name in names]


def check(folder, names, make, script):
    """Problems: a committed file that is missing or differs from what `script` makes."""
    problems = []
    for name in names:
        path = os.path.join(folder, name)
        shown = os.path.basename(folder) + "/" + name
        if not os.path.exists(path):
            problems.append(f"{shown} is missing")
        elif open(path, "rb").read() != make(name):
            problems.append(f"{shown} differs from what {script} makes")
    return problems


def main(build_all, check_all):
    """`--check` exits 1 when a committed file is off; otherwise the files are written."""
    if "--check" in sys.argv[1:]:
        found = check_all()
        for p in found:
            print("problem: " + p)
        sys.exit(1 if found else 0)
    for f in build_all():
        print("wrote Data/" + f)
