#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the seed corpus of save_files_fuzz: a save file and a highscore file each."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "save_files_fuzz")


def seed(save, highscore):
    # FuzzedDataProvider's string: backslashes doubled, a backslash and one byte end it.
    return save.replace(b"\\", b"\\\\") + b"\\\n" + highscore


def level(n):
    return struct.pack("<i", n)


SEEDS = {
    "pilot": seed(level(3) + b"PILOT",
                  b"Data/Levels/taxi/taxi10.txt 300\nData/Levels/taxi/taxi2.txt 120\n"),
    "crlf_and_repeats": seed(level(7) + b"ACE PILOT",
                             b"a/b 10\r\na/b 99\r\n\r\nc/d\r\ne/f twelve\r\ng/h 99999999999\r\ni/j -4\r\nk 5\r\nl/m 0"),
    "long_keys": seed(level(-1) + b"\t\n NAME\\WITH\\BACKSLASH ",
                      b"k" * 255 + b" 5\n" + b"x" * 256 + b" 6\n" + b"y/z +17 trailing\n"),
    "empty_name": seed(level(0x7FFFFFFF), b"\n\n   \t\nq/r 2147483647\ns/t -2147483648\n"),
    "short_save": seed(b"\x05\x00", b"a/b 1\n"),
    "binary_name": seed(level(2) + bytes(range(0x21, 0x7F)) + b"\x00\xff\x80", b"\x00a 3\n\xff\xfe 4\n"),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
