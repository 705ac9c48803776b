# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Close-up previews of the models as the game places them: unitized, then
scaled and moved like the taxi, its engine glow, the platform on a cell, and
the turning items.

    python3 scripts/data/preview_models.py OUT_DIR
"""
import os
import sys

import numpy as np
from PIL import Image

from common import data_path, load_png
from mesh import read_obj, unitize
from raster import Canvas, cell_geometry


def rot_y(deg):
    a = np.radians(deg)
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rot_x(deg):
    a = np.radians(deg)
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def load(name):
    v, vt, f = read_obj(data_path(name + ".obj"))
    return unitize(v), vt, f


def draw_cell(canvas, centre, top, texture):
    pos, uvs, faces = cell_geometry(centre[0], centre[1], 0, top)
    canvas.draw(pos, uvs, faces, texture)


def taxi_scene(canvas, heading, with_glow=True, position=(0, 0.2, 0)):
    px, py, pz = position
    r = rot_y(heading)
    hull, hvt, hf = load("taxi")
    hull = (r @ (hull * 0.4).T).T + position
    if with_glow:
        glow, gvt, gf = load("engine")
        glow = glow * 0.5 + np.array([0.47, -0.08, 0])
        glow = (r @ glow.T).T + position
        canvas.draw(glow, gvt, gf, load_png(data_path("engine.png")), additive=True)
    canvas.draw(hull, hvt, hf, load_png(data_path("taxi.png")))


def save(canvas, path):
    Image.fromarray(np.clip(canvas.image() * 255, 0, 255).astype(np.uint8), "RGB").save(path)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    wall = load_png(data_path("Wall_bluegrid.png"))
    # the taxi from the chase camera (behind and above) and from the side
    for name, eye, heading in [("taxi_chase", (0, 1.6, -1.0), 90), ("taxi_side", (0.2, 0.5, -1.6), 0),
                               ("taxi_front", (-1.3, 0.7, -0.9), 20), ("taxi_top", (0.01, 2.0, 0.0), 90)]:
        c = Canvas(480, 360)
        c.set_camera(eye, (0, 0.15, 0))
        draw_cell(c, (0, 0), 0.0001, wall)
        taxi_scene(c, heading)
        save(c, os.path.join(out_dir, name + ".png"))
    # platform on a cell, items on cells
    c = Canvas(640, 360)
    c.set_camera((0.0, 2.4, -2.6), (0.0, 1.0, 0.6))
    for x, z in [(1, 0), (0, 0), (-1, 0), (1, 1), (0, 1), (-1, 1)]:
        draw_cell(c, (x, z), 1, wall)
    v, vt, f = load("platform")
    c.draw(v * 0.5 + np.array([1, 1.01, 0]), vt, f, load_png(data_path("platform.png")))
    v, vt, f = load("fuel")
    fv = (rot_y(30) @ rot_x(30) @ (v * 0.2).T).T + np.array([0, 1.25, 0])
    c.draw(fv, vt, f, load_png(data_path("fuel.png")))
    v, vt, f = load("star")
    sv = (rot_y(20) @ (v * 0.28).T).T + np.array([-1, 1.25, 0])
    c.draw(sv, vt, f, load_png(data_path("star.png")))
    taxi_scene(c, 90, position=(0, 1.2, 1.0))
    save(c, os.path.join(out_dir, "items.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/qublo-preview")
