# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Preview of the sky box as the game draws it: a view along +z, looking down at
a given angle, and a panorama around the horizon. Samples the four images through
the level's face table (corner texture coordinates), independent of how sky.py
renders them, so a wrong orientation shows as a broken picture.

    python3 scripts/data/preview_sky.py OUT_DIR
"""
import os
import sys

import numpy as np

from common import data_path, load_png, save_png

# face: (slot image, axis, sign, corners [(s, t), (x, y, z)] as the level lists them)
FACES = [
    ("sky3.png", [((0, 0), (-5, -5, 5)), ((1, 0), (5, -5, 5)), ((1, 1), (5, 5, 5)), ((0, 1), (-5, 5, 5))]),
    ("sky1.png", [((1, 0), (-5, -5, -5)), ((1, 1), (-5, 5, -5)), ((0, 1), (5, 5, -5)), ((0, 0), (5, -5, -5))]),
    ("sky1.png", [((0, 1), (-5, 5, -5)), ((0, 0), (-5, 5, 5)), ((1, 0), (5, 5, 5)), ((1, 1), (5, 5, -5))]),
    ("sky2.png", [((1, 1), (-5, -5, -5)), ((0, 1), (5, -5, -5)), ((0, 0), (5, -5, 5)), ((1, 0), (-5, -5, 5))]),
    ("sky2.png", [((1, 0), (5, -5, -5)), ((1, 1), (5, 5, -5)), ((0, 1), (5, 5, 5)), ((0, 0), (5, -5, 5))]),
    ("sky4.png", [((0, 0), (-5, -5, -5)), ((1, 0), (-5, -5, 5)), ((1, 1), (-5, 5, 5)), ((0, 1), (-5, 5, -5))]),
]


def sample_sky(dirs, images):
    out = np.zeros(dirs.shape[:-1] + (3,))
    a = np.abs(dirs)
    for name, corners in FACES:
        pts = np.array([c[1] for c in corners], dtype=float)
        st = np.array([c[0] for c in corners], dtype=float)
        axis = int(np.argmax(np.ptp(pts, axis=0) == 0))
        plane = pts[0, axis]
        hit = (np.sign(dirs[..., axis]) == np.sign(plane)) & (a[..., axis] >= a.max(axis=-1) - 1e-12)
        if not hit.any():
            continue
        d = dirs[hit]
        pos = d * (plane / d[:, axis])[:, None]
        # bilinear map of the quad: corner 0 origin, edges to corners 1 and 3
        e1, e3 = pts[1] - pts[0], pts[3] - pts[0]
        f1 = ((pos - pts[0]) @ e1) / (e1 @ e1)
        f3 = ((pos - pts[0]) @ e3) / (e3 @ e3)
        s = st[0, 0] + f1 * (st[1, 0] - st[0, 0]) + f3 * (st[3, 0] - st[0, 0])
        t = st[0, 1] + f1 * (st[1, 1] - st[0, 1]) + f3 * (st[3, 1] - st[0, 1])
        img = images[name]
        n = img.shape[0]
        col = np.clip((s * n).astype(int), 0, n - 1)
        row = np.clip((t * n).astype(int), 0, n - 1)   # row 0 is t = 0
        out[hit] = img[row, col, :3]
    return out


def view(images, pitch_down_deg, width=800, height=600, fov_y=45.0):
    fy = np.tan(np.radians(fov_y) / 2)
    fx = fy * width / height
    xs = (np.arange(width) + 0.5) / width * 2 - 1
    ys = 1 - (np.arange(height) + 0.5) / height * 2
    u, v = np.meshgrid(xs, ys)
    a = np.radians(pitch_down_deg)
    fwd = np.array([0, -np.sin(a), np.cos(a)])
    right = np.array([-1.0, 0, 0])            # looking along +z with y up, screen right is -x
    up = np.cross(right, fwd)
    d = fwd + u[..., None] * fx * right + v[..., None] * fy * up
    d /= np.linalg.norm(d, axis=-1, keepdims=True)
    return sample_sky(d, images)


def panorama(images, width=1024, height=384):
    az = (np.arange(width) + 0.5) / width * 2 * np.pi
    el = np.radians(75) - (np.arange(height) + 0.5) / height * np.radians(150)
    A, E = np.meshgrid(az, el)
    d = np.stack([-np.sin(A) * np.cos(E), np.sin(E), np.cos(A) * np.cos(E)], axis=-1)
    return sample_sky(d, images)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    images = {n: load_png(data_path(n)) for n in ("sky1.png", "sky2.png", "sky3.png", "sky4.png")}
    for deg in (10, 40, 67):
        save_png_any(view(images, deg), os.path.join(out_dir, f"sky_view_{deg}.png"))
    save_png_any(panorama(images), os.path.join(out_dir, "sky_panorama.png"))


def save_png_any(rgb, path):
    from PIL import Image
    Image.fromarray(np.clip(rgb * 255, 0, 255).astype(np.uint8), "RGB").save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/qublo-preview")
