# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The four sky images (1024 x 1024): deep space with nebulae, stars and a planet.

The level draws a cube around the camera; for texture coordinate (s, t) with
p = 2s - 1 and q = 2t - 1 each face looks in the direction below (the image's
top row is t = 0). Two images are used twice: sky1 for the back and the top,
sky2 for the bottom and the right side.

    sky3 front   ( p,  q,  1)        sky1 back   (-p,  q, -1)
    sky4 left    (-1,  q,  p)        sky1 top    ( p,  1, -q)
    sky2 right   ( 1,  q, -p)        sky2 bottom (-p, -1, -q)

Every image is rendered from one function of direction. The stars form a set
that is unchanged by the 24 rotations of the cube, so they agree along every
edge whichever face an image serves; the nebulae and the planet fade out
before the image borders, so every edge of the box meets dark star-filled space
on both sides and the box has no seams.
"""
import itertools

import numpy as np

from common import Noise3, data_path, rng, save_png, smoothstep

SIZE = 1024

FACES = {
    "sky3.png": lambda p, q: (p, q, np.ones_like(p)),
    "sky4.png": lambda p, q: (-np.ones_like(p), q, p),
    "sky1.png": lambda p, q: (-p, q, -np.ones_like(p)),
    "sky2.png": lambda p, q: (-p, -np.ones_like(p), -q),
}


def cube_rotations():
    mats = []
    for perm in itertools.permutations(range(3)):
        for signs in itertools.product((1, -1), repeat=3):
            m = np.zeros((3, 3))
            for row, (col, sign) in enumerate(zip(perm, signs)):
                m[row, col] = sign
            if round(np.linalg.det(m)) == 1:
                mats.append(m)
    return mats


def star_set(seed=7, count=170):
    r = rng(seed)
    dirs = r.normal(size=(count, 3))
    dirs /= np.linalg.norm(dirs, axis=1, keepdims=True)
    bright = r.random(count) ** 4 * 0.9 + 0.1
    temp = r.random(count)
    stars = []
    for m in cube_rotations():
        for d, b, t in zip(dirs @ m.T, bright, temp):
            stars.append((d, b, t))
    return stars


def star_colour(t):
    # cool stars bluish, hot ones white, a few warm ones
    return np.array([0.75 + 0.25 * t, 0.8 + 0.2 * t, 1.0 - 0.35 * max(0.0, t - 0.7) / 0.3])


def face_axes(face):
    """Unit axes of the direction map D(p, q) = P p + Q q + C of a face."""
    f = FACES[face]
    one = np.array([1.0])
    zero = np.array([0.0])
    c = np.array([v[0] for v in f(zero, zero)])
    p = np.array([v[0] for v in f(one, zero)]) - c
    q = np.array([v[0] for v in f(zero, one)]) - c
    return p, q, c


def render_stars(face, stars):
    img = np.zeros((SIZE, SIZE, 3))
    p_ax, q_ax, c_ax = face_axes(face)
    rows, cols = np.mgrid[-3:4, -3:4]
    for d, b, t in stars:
        depth = d @ c_ax
        if depth <= 0.3:
            continue
        p, q = (d @ p_ax) / depth, (d @ q_ax) / depth
        if abs(p) > 1.02 or abs(q) > 1.02:
            continue
        x = (p + 1) / 2 * SIZE - 0.5
        y = (q + 1) / 2 * SIZE - 0.5
        xi, yi = int(round(x)), int(round(y))
        sigma = 0.6 + 1.1 * b
        for dy, dx in zip(rows.ravel(), cols.ravel()):
            px, py = xi + dx, yi + dy
            if 0 <= px < SIZE and 0 <= py < SIZE:
                w = np.exp(-((px - x) ** 2 + (py - y) ** 2) / (2 * sigma * sigma))
                img[py, px] += min(1.0, 0.3 + b) * 1.3 * w * star_colour(t)
    return img


def nebula(dx, dy, dz):
    n1 = Noise3(101)
    n2 = Noise3(202)
    a = n1.fbm(dx, dy, dz, octaves=6, scale=2.2)
    b = n2.fbm(dx, dy, dz, octaves=5, scale=3.1)
    dens = smoothstep(0.38, 0.75, a) ** 1.4 * 1.4
    wisps = smoothstep(0.5, 0.8, b) * 0.6
    violet = np.array([0.55, 0.18, 0.75])
    teal = np.array([0.08, 0.45, 0.65])
    rose = np.array([0.85, 0.3, 0.45])
    mixc = b[..., None]
    col = (violet * (1 - mixc) + teal * mixc) * dens[..., None]
    col += rose * (dens * wisps)[..., None] * 0.6
    return col


PLANET_DIR = np.array([0.2, -1.0, 0.42]) / np.linalg.norm([0.2, -1.0, 0.42])
PLANET_RADIUS = 0.14       # angular radius in radians
SUN_DIR = np.array([-0.6, 0.4, 0.7]) / np.linalg.norm([-0.6, 0.4, 0.7])


def planet(d):
    """Colour and coverage of a banded gas giant lit from the side."""
    cosang = np.clip(d @ PLANET_DIR, -1, 1)
    ang = np.arccos(cosang)
    r = ang / PLANET_RADIUS
    cover = smoothstep(1.0, 0.985, r)
    # local sphere normal: tangent offset scaled onto the unit sphere
    off = d - cosang[..., None] * PLANET_DIR
    off = off / PLANET_RADIUS
    z = np.sqrt(np.clip(1 - np.sum(off * off, axis=-1), 0, 1))
    normal = off + z[..., None] * (-PLANET_DIR)
    lam = np.clip(normal @ SUN_DIR, 0, 1)
    lat = off @ np.array([0.0, 0.3, 0.95])
    bands = 0.5 + 0.5 * np.sin(lat * 14 + 1.5 * np.sin(lat * 5))
    base = np.array([0.85, 0.6, 0.35]) * (1 - bands[..., None]) + np.array([0.95, 0.85, 0.65]) * bands[..., None]
    col = base * (0.06 + 0.94 * lam[..., None])
    rim = smoothstep(0.8, 1.0, r) * cover * (0.3 + 0.7 * lam)
    col += np.array([0.4, 0.6, 1.0]) * rim[..., None] * 0.5
    halo = np.exp(-np.clip(r - 1, 0, None) * 18) * (r > 1) * 0.25
    return col, cover, halo


def render_face(face, stars):
    c = (np.arange(SIZE) + 0.5) / SIZE * 2 - 1
    p, q = np.meshgrid(c, c)
    dx, dy, dz = FACES[face](p, q)
    d = np.stack([dx, dy, dz], axis=-1)
    d /= np.linalg.norm(d, axis=-1, keepdims=True)
    # fade to plain space before the borders (rounded, so the fade is not a square)
    edge = (np.abs(p) ** 6 + np.abs(q) ** 6) ** (1 / 6)
    keep = smoothstep(0.97, 0.6, edge)
    # a faint glow towards the cube's corners: the same whichever face shows it
    corner = 1 - np.abs(d).max(axis=-1)
    bg = np.array([0.006, 0.008, 0.02]) + np.array([0.03, 0.022, 0.06]) * (corner / 0.42)[..., None]
    neb = nebula(d[..., 0], d[..., 1], d[..., 2]) * keep[..., None]
    img = bg + neb
    img += render_stars(face, stars) * (1 - 0.6 * np.clip(neb.sum(axis=-1, keepdims=True), 0, 1))
    pcol, pcover, halo = planet(d)
    pcover = pcover * keep
    img = img * (1 - pcover[..., None]) + pcol * pcover[..., None]
    img += np.array([0.3, 0.45, 0.9]) * (halo * keep)[..., None]
    return np.clip(img, 0, 1)


def build():
    stars = star_set()
    for face in FACES:
        save_png(render_face(face, stars), data_path(face))
    return list(FACES)


if __name__ == "__main__":
    build()
