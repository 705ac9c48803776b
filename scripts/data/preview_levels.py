# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Pictures of each level as the game shows it at the start: chase camera at its
defaults (distance 5, elevation 60 degrees, 3 above), the sky, the black ground,
every cell with its texture, platforms, items and the taxi; plus a map from above.

    python3 scripts/data/preview_levels.py OUT_DIR [LEVEL_FILE...]
"""
import glob
import math
import os
import sys

import numpy as np
from PIL import Image

from common import data_path, load_png
from levelcheck import read_level
from mesh import read_obj, unitize
from preview_models import rot_x, rot_y
from preview_sky import sample_sky
from raster import Canvas, cell_geometry

TEXTURES = {0: "Wall.png", 1: "Wall_white.png", 2: "Wall_blue.png", 3: "Wall_red.png",
            20: "Wall_bluegrid.png", 21: "Wall_bluetech.png", 22: "Wall_brightblue.png",
            24: "Wall_greennumbers.png", 26: "Wall_tech.png"}


def sky_background(canvas, eye, target):
    w, h = canvas.w, canvas.h
    fy = math.tan(math.radians(45.0) / 2)
    fx = fy * w / h
    fwd = np.asarray(target, float) - np.asarray(eye, float)
    fwd /= np.linalg.norm(fwd)
    right = np.cross(fwd, (0, 1, 0))
    right /= np.linalg.norm(right)
    up = np.cross(right, fwd)
    xs = (np.arange(w) + 0.5) / w * 2 - 1
    ys = 1 - (np.arange(h) + 0.5) / h * 2
    u, v = np.meshgrid(xs, ys)
    d = fwd + u[..., None] * fx * right + v[..., None] * fy * up
    d /= np.linalg.norm(d, axis=-1, keepdims=True)
    images = {n: load_png(data_path(n)) for n in ("sky1.png", "sky2.png", "sky3.png", "sky4.png")}
    canvas.color = sample_sky(d, images)


def render_level(path, out_png, width=800, height=600, taxi_at=None, view_range=14):
    grid, errors = read_level(path)
    if errors:
        raise SystemExit(f"{path}: {errors[0]}")
    starts = [(x, z, k) for x, sl in enumerate(grid) for z, col in enumerate(sl)
              for k, c in enumerate(col) if c[3] == 1]
    sx, sz, sk = taxi_at or starts[0]
    taxi = np.array([sx, grid[sx][sz][sk][1] + 0.2, sz], float)
    a = math.radians(60.0)
    eye = np.array([taxi[0], max(5 * math.sin(a) + 3.0, taxi[1] + 0.5), taxi[2] - 5 * math.cos(a)])
    c = Canvas(width, height)
    c.set_camera(eye, taxi)
    sky_background(c, eye, taxi)
    black = np.zeros((1, 1, 4))
    black[..., 3] = 1
    ground = np.array([(-20, 0, 20), (20, 0, 20), (20, 0, -20), (-20, 0, -20)], float)
    c.draw(ground, np.zeros((4, 2)), [((0, 0), (1, 1), (2, 2)), ((0, 0), (2, 2), (3, 3))], black, lit=False)
    tex = {k: load_png(data_path(v)) for k, v in TEXTURES.items()}
    models = {n: read_obj(data_path(n + ".obj")) for n in ("platform", "fuel", "star", "taxi")}
    model_tex = {n: load_png(data_path(n + ".png")) for n in models}
    cells = [(x, z, k, cell) for x, sl in enumerate(grid) for z, col in enumerate(sl)
             for k, cell in enumerate(col)]
    # near cells last is not needed with the z-buffer, but skipping far ones saves time
    for x, z, k, (b, t, texture, typ) in cells:
        if abs(x - taxi[0]) > view_range or z < taxi[2] - 6 or z > taxi[2] + view_range * 1.6:
            continue
        pos, uvs, faces = cell_geometry(x, z, b, t)
        c.draw(pos, uvs, faces, tex.get(texture, tex[0]))
        if typ in (1, 2):
            v, vt, f = models["platform"]
            c.draw(unitize(v) * 0.5 + np.array([x, t + 0.01, z]), vt, f, model_tex["platform"])
        elif typ == 3:
            v, vt, f = models["fuel"]
            pv = (rot_y(25) @ rot_x(30) @ (unitize(v) * 0.2).T).T + np.array([x, t + 0.25, z])
            c.draw(pv, vt, f, model_tex["fuel"])
        elif typ == 4:
            v, vt, f = models["star"]
            pv = (rot_y(25) @ (unitize(v) * 0.28).T).T + np.array([x, t + 0.25, z])
            c.draw(pv, vt, f, model_tex["star"])
    v, vt, f = models["taxi"]
    pv = (rot_y(90) @ (unitize(v) * 0.4).T).T + taxi
    c.draw(pv, vt, f, model_tex["taxi"])
    Image.fromarray(np.clip(c.image() * 255, 0, 255).astype(np.uint8), "RGB").save(out_png)


def render_map(path, out_png, px=16):
    """Top view, drawn like the map sources: far end up, +x to the left."""
    grid, _ = read_level(path)
    w, d = len(grid), len(grid[0])
    img = np.zeros((d * px, w * px, 3))
    colours = {1: (0.2, 0.6, 1.0), 2: (1.0, 0.25, 0.2), 3: (1.0, 0.5, 0.1), 4: (1.0, 0.9, 0.2)}
    for x in range(w):
        for z in range(d):
            col = grid[x][z]
            r0, c0 = (d - 1 - z) * px, (w - 1 - x) * px
            top = max(c[1] for c in col)
            shade = 0.15 + 0.17 * top
            rgb = np.array([shade, shade, shade * 1.1])
            if len(col) > 1:
                rgb = np.array([0.35, 0.3, 0.5])
            img[r0:r0 + px, c0:c0 + px] = np.clip(rgb, 0, 1)
            for cell in col:
                if cell[3] in colours:
                    m = px // 4
                    img[r0 + m:r0 + px - m, c0 + m:c0 + px - m] = colours[cell[3]]
            img[r0, c0:c0 + px] *= 0.7
            img[r0:r0 + px, c0] *= 0.7
    Image.fromarray((img * 255).astype(np.uint8), "RGB").save(out_png)


def main(out_dir, files):
    os.makedirs(out_dir, exist_ok=True)
    for f in files:
        base = os.path.splitext(os.path.basename(f))[0]
        render_level(f, os.path.join(out_dir, base + "_start.png"))
        render_map(f, os.path.join(out_dir, base + "_map.png"))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/qublo-preview"
    files = sys.argv[2:] or sorted(glob.glob(data_path("Levels", "*", "*.txt")))
    main(out, files)
