#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Regenerates everything under Data/ that the game reads and the desktop icons in
packaging/icons/, then checks Data/.

    python3 scripts/data/build_all.py           rebuild and check
    python3 scripts/data/build_all.py --check   only check the committed files

Needs Debian's python3-pil, python3-numpy and fonts-dejavu-core. Every generator
uses fixed seeds, so a rebuild writes the same bytes. The checks: every level
passes levelcheck.py, every texture is RGBA with power-of-two sides, every OBJ
names an MTL file that exists, every sound and music loop is the bytes sounds.py
and music.py make, and Data/README.md mentions every file.
"""
import os
import sys

try:
    import numpy  # noqa: F401
    from PIL import Image
except ImportError:
    # a Python outside Debian's (pyenv, venv) lacks the packages: use the system one
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import font  # noqa: E402
import icons  # noqa: E402
import levelcheck  # noqa: E402
import levels  # noqa: E402
import models  # noqa: E402
import music  # noqa: E402
import sky  # noqa: E402
import sounds  # noqa: E402
import walls  # noqa: E402
from common import DATA  # noqa: E402


def data_files():
    out = []
    for root, dirs, files in os.walk(DATA):
        dirs[:] = sorted(d for d in dirs if d != "Save")
        for f in sorted(files):
            out.append(os.path.relpath(os.path.join(root, f), DATA))
    return out


def check():
    problems = []
    files = data_files()
    readme = open(os.path.join(DATA, "README.md")).read()
    for f in files:
        if f != "README.md" and f not in readme:
            problems.append(f"Data/README.md does not mention {f}")
        path = os.path.join(DATA, f)
        if f.endswith(".png"):
            img = Image.open(path)
            w, h = img.size
            if img.mode != "RGBA":
                problems.append(f"{f}: mode {img.mode}, expected RGBA")
            if w & (w - 1) or h & (h - 1):
                problems.append(f"{f}: {w}x{h} is not a power of two")
        if f.endswith(".obj"):
            for line in open(path):
                if line.startswith("mtllib "):
                    mtl = line.split(None, 1)[1].strip()
                    if not os.path.exists(os.path.join(os.path.dirname(path), mtl)):
                        problems.append(f"{f}: material file {mtl} missing")
                    for mline in open(os.path.join(os.path.dirname(path), mtl)):
                        if mline.startswith("map_Kd "):
                            tex = mline.split(None, 1)[1].strip()
                            if not os.path.exists(os.path.join(os.path.dirname(path), tex)):
                                problems.append(f"{mtl}: texture {tex} missing")
    level_files = [os.path.join(DATA, f) for f in files if f.startswith("Levels") and f.endswith(".txt")]
    if levelcheck.main(level_files, strict=True) != 0:
        problems.append("a level has errors or warnings")
    problems += sounds.check()
    problems += music.check()
    return problems


def main(argv):
    if "--check" not in argv:
        for gen in (walls, sky, models, font, levels, sounds, music):
            for f in gen.build():
                print("wrote Data/" + f)
        for f in icons.build():
            print("wrote " + f)
    problems = check()
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
