#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the seed corpus of model_kit_fuzz: an OBJ text and the text of its material library."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "model_kit_fuzz")


def seed(obj, mtl=""):
    # FuzzedDataProvider's string: backslashes doubled, a backslash and one byte end it.
    return obj.encode().replace(b"\\", b"\\\\") + b"\\\n" + mtl.encode()


BOX = """mtllib box.mtl
o box
v 1 2 3
v 5 2 3
v 5 4 3
v 1 4 3
v 1 2 5
v 5 2 5
v 5 4 5
v 1 4 5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl paint
f 5/1/1 6/2/1 7/3/1 8/4/1
usemtl glass
f 1 4 3 2
g side
s 1
f 2//1 3//1 7//1 6//1
f 1 5 8 4
s off
f -5 -1 -2 -6
f 1/1 2/2 6/3 5/4
"""

MATERIALS = """# two materials
newmtl paint
Ka 0.1 0.1 0.1
Kd 0.25 0.5 0.75
Ks 1 1 1
Ns 96
d 0.5
illum 2
map_Kd taxi.png
newmtl glass
Kd 0.9 0.9 1.0
Tr 0.7
Ns 2000
"""

SEEDS = {
    "box_with_materials": seed(BOX, MATERIALS),
    "fold": seed("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -0.5 0.8660254\nf 1 2 3\nf 2 1 4\n"),
    "bad_indices": seed("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1 2 4\nf 0 1 2\nf 1/2 2/1 3/1\nf 1//9 2 3\nf -9 1 2\nf 1 2\n"),
    "pentagon_and_line": seed("v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\nl 1 2\np 3\n"),
    "extreme_numbers": seed("v 1e38 -1e38 3e38\nv -3e38 1e-45 nan\nv inf 0 0\nv 0 0\nv 1 1 1 0.5\nf 1 2 3\nf 1 4 5\n"),
    "near_float_limit": seed("v 3e38 0 0\nv 2e38 0 0\nv 3e38 1 0\nf 1 2 3\n"),
    "tiny_model_off_centre": seed("v 0 0.7320509 0\nv 0 0.732050 0\nv 0 0.732050 0\nf 1 2 3\n"),
    "parser_int_overflows": seed("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 1e2147483648\nvw 1 1e37 0.5\n\tvw\t1 1e999 0.5\nf 1 2 3\n",
                                 "newmtl m\nKd 1e2147483649 0 0\n"),
    "flat_model": seed("v 0 0 0\nv 0 0 0\nv 0 0 0\nf 1 2 3\nf 3 2 1\n"),
    "library_names": seed("mtllib a.mtl b.mtl\nusemtl missing\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
                          "newmtl m\nKd 1 0 0\nnewmtl\nKa\n"),
    "crlf_and_comments": seed("# comment\r\nv 0 0 0 \\\r\nv 1 0 0\r\nv 0 1 0\r\nvn 0 0 1\r\nf 1//1 2//1 3//1\r\n"),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
