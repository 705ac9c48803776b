# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The desktop icons: the game's taxi model and engine glow with their own textures,
seen from the front and a little above, on a transparent background, at the usual
hicolor sizes. Written to packaging/icons/<N>x<N>/qublo.png (installed by CMake).

    python3 scripts/data/icons.py
"""
import os

import numpy as np
from PIL import Image

from common import ROOT, data_path, load_png
from mesh import read_obj, unitize
from raster import Canvas

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
OUT = os.path.join(ROOT, "packaging", "icons")
# The picture is drawn once, large, and averaged down to each size, which gives smooth
# edges and an alpha channel from the covered share of each pixel.
SUPERSAMPLE = 2
MARGIN = 0.04


def rot_y(deg):
    a = np.radians(deg)
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def load(name):
    v, vt, f = read_obj(data_path(name + ".obj"))
    return unitize(v), vt, f


def render_large():
    """Straight RGBA floats of the taxi turned a little towards the viewer, cropped to a
    square round it. Alpha is the covered share of each pixel; the engine glow, drawn
    additively, is as opaque as it is bright."""
    big = 1024
    canvas = Canvas(big * SUPERSAMPLE // 2, big * SUPERSAMPLE // 2, fov_y=40.0, background=(0, 0, 0))
    canvas.set_camera((-1.6, 2.6, -3.2), (0.2, 0.1, 0.0))
    turn = rot_y(15)
    glow, gvt, gf = load("engine")
    glow = (turn @ (glow * 0.8 + np.array([1.05, -0.2, 0])).T).T
    hull, hvt, hf = load("taxi")
    hull = (turn @ hull.T).T
    canvas.draw(hull, hvt, hf, load_png(data_path("taxi.png")))
    covered = np.isfinite(canvas.depth)
    canvas.draw(glow, gvt, gf, load_png(data_path("engine.png")), additive=True)
    alpha = np.where(covered, 1.0, np.clip(canvas.color.max(axis=2) * 1.5, 0, 1))
    rgb = np.where(covered[..., None], canvas.color,
                   np.clip(canvas.color / np.maximum(alpha[..., None], 1e-6), 0, 1))
    rows, cols = np.nonzero(alpha > 0.25)
    side = int(max(rows.max() - rows.min(), cols.max() - cols.min()) * (1 + 2 * MARGIN))
    top = (rows.min() + rows.max() - side) // 2
    left = (cols.min() + cols.max() - side) // 2
    square = np.zeros((side, side, 4))
    for y in range(max(0, top), min(canvas.h, top + side)):
        row = y - top
        x0, x1 = max(0, left), min(canvas.w, left + side)
        square[row, x0 - left:x1 - left, :3] = rgb[y, x0:x1]
        square[row, x0 - left:x1 - left, 3] = alpha[y, x0:x1]
    return square


def shrink(rgba, size):
    """Averages down with colour weighted by coverage, so edges do not darken."""
    premult = np.concatenate([rgba[..., :3] * rgba[..., 3:4], rgba[..., 3:4]], axis=2)
    channels = [np.asarray(Image.fromarray(premult[..., c].astype(np.float32), "F").resize(
        (size, size), Image.Resampling.BOX), dtype=np.float64) for c in range(4)]
    out = np.stack(channels, axis=2)
    a = out[..., 3:4]
    colour = np.where(a > 0, out[..., :3] / np.maximum(a, 1e-6), 0)
    return np.concatenate([np.clip(colour, 0, 1), np.clip(a, 0, 1)], axis=2)


def save_icon(rgba, path):
    """Byte-identical output for identical input (no time stamps or text chunks)."""
    img = Image.fromarray(np.clip(np.rint(rgba * 255.0), 0, 255).astype(np.uint8), "RGBA")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=False, compress_level=9)


def build():
    written = []
    large = render_large()
    for size in SIZES:
        rel = os.path.join(f"{size}x{size}", "qublo.png")
        save_icon(shrink(large, size), os.path.join(OUT, rel))
        written.append(os.path.join("packaging", "icons", rel))
    return written


if __name__ == "__main__":
    for f in build():
        print("wrote " + f)
