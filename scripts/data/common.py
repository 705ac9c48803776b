# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Shared helpers of the data generators: paths, deterministic PNG output,
tileable noise and small image operations on float RGBA arrays (H, W, 4) in 0..1.

Image convention of the game: the first (top) row of a PNG is sampled at
texture coordinate t = 0. Generators that know where a face shows t = 0
arrange their pixels for that; the helpers here do not flip anything.
"""
import os

import numpy as np
from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "Data")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def data_path(*parts):
    return os.path.join(DATA, *parts)


def rng(seed):
    return np.random.default_rng(seed)


def save_png(rgba, path):
    """Writes a float RGBA (or RGB) array as an 8-bit RGBA PNG, byte-identical for
    identical input (no time stamps or text chunks). Colours are straight (not
    multiplied by alpha): the game blends with (source alpha, one), so a texel adds
    its colour times its alpha, and opaque images carry alpha 1 everywhere."""
    arr = np.asarray(rgba, dtype=np.float64)
    if arr.shape[2] == 3:
        arr = np.concatenate([arr, np.ones(arr.shape[:2] + (1,))], axis=2)
    h, w = arr.shape[:2]
    assert h & (h - 1) == 0 and w & (w - 1) == 0, "textures must be powers of two"
    img = Image.fromarray(np.clip(np.rint(arr * 255.0), 0, 255).astype(np.uint8), "RGBA")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=False, compress_level=9)


def lit(rgba):
    """Pre-compensates a texture for the game's lights, whose green channel is about a
    fifth stronger than red and blue, so whites stay white in play. Only for textures
    drawn with lighting (not the sky or the font)."""
    out = np.array(rgba, dtype=np.float64)
    out[..., 1] *= 0.92
    return out


def load_png(path):
    return np.asarray(Image.open(path).convert("RGBA"), dtype=np.float64) / 255.0


# ---------------------------------------------------------------- noise

def periodic_noise(size, cells, seed, octaves=1, persistence=0.5):
    """Value noise on a size x size grid that tiles seamlessly; `cells` lattice
    cells across the first octave. Result in about 0..1."""
    r = rng(seed)
    total = np.zeros((size, size))
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        lattice = r.random((cells, cells))
        coords = np.arange(size) * cells / size
        i0 = np.floor(coords).astype(int)
        f = coords - i0
        f = f * f * (3 - 2 * f)
        i1 = (i0 + 1) % cells
        a = lattice[np.ix_(i0, i0)]
        b = lattice[np.ix_(i0, i1)]
        c = lattice[np.ix_(i1, i0)]
        d = lattice[np.ix_(i1, i1)]
        fy = f[:, None]
        fx = f[None, :]
        total += amp * ((a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy)
        norm += amp
        amp *= persistence
        cells *= 2
        if cells > size:
            break
    return total / norm


class Noise3:
    """Smooth 3D value noise on an integer lattice (hashed table), for
    functions of direction such as the sky."""

    def __init__(self, seed, table=256):
        r = rng(seed)
        self.perm = r.permutation(table)
        self.values = r.random(table)
        self.n = table

    def _hash(self, x, y, z):
        p = self.perm
        n = self.n
        return self.values[p[(p[(p[x % n] + y) % n] + z) % n]]

    def __call__(self, x, y, z):
        xi, yi, zi = np.floor(x).astype(int), np.floor(y).astype(int), np.floor(z).astype(int)
        fx, fy, fz = x - xi, y - yi, z - zi
        fx, fy, fz = [f * f * (3 - 2 * f) for f in (fx, fy, fz)]
        out = 0.0
        for dx in (0, 1):
            wx = fx if dx else 1 - fx
            for dy in (0, 1):
                wy = fy if dy else 1 - fy
                for dz in (0, 1):
                    wz = fz if dz else 1 - fz
                    out = out + wx * wy * wz * self._hash(xi + dx, yi + dy, zi + dz)
        return out

    def fbm(self, x, y, z, octaves=5, scale=1.0, persistence=0.5):
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            s = scale * (2 ** o)
            total = total + amp * self(x * s + 17.3 * o, y * s + 5.1 * o, z * s + 9.7 * o)
            norm += amp
            amp *= persistence
        return total / norm


# ---------------------------------------------------------------- image ops

def grid(size):
    """Pixel-centre coordinates (u, v) in 0..1, u across (columns), v down (rows)."""
    c = (np.arange(size) + 0.5) / size
    return np.meshgrid(c, c)


def solid(size, rgb, alpha=1.0):
    img = np.zeros((size, size, 4))
    img[..., :3] = rgb
    img[..., 3] = alpha
    return img


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    t = np.asarray(t)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1 - t) + b * t


def shade(img, factor):
    """Multiplies the colour channels by a 2D factor."""
    out = img.copy()
    out[..., :3] *= np.asarray(factor)[..., None]
    return out


def rect_mask(u, v, x0, y0, x1, y1):
    return ((u >= x0) & (u < x1) & (v >= y0) & (v < y1)).astype(float)


def bevel(u, v, x0, y0, x1, y1, width):
    """Light from the top left: +1 on the top and left rims, -1 on the bottom and
    right rims of the rectangle, 0 inside and outside."""
    inside = rect_mask(u, v, x0, y0, x1, y1)
    d_left, d_top = u - x0, v - y0
    d_right, d_bottom = x1 - u, y1 - v
    d = np.minimum(np.minimum(d_left, d_right), np.minimum(d_top, d_bottom))
    rim = (d < width) * inside
    light = ((np.minimum(d_left, d_top) <= np.minimum(d_right, d_bottom))).astype(float) * 2 - 1
    return rim * light


def flip_vertical(img):
    return img[::-1].copy()


def rotate180(img):
    return img[::-1, ::-1].copy()


def blur(img, radius):
    """Box blur applied three times (close to a Gaussian), wrapping around the edges
    so tileable images stay tileable."""
    out = img.astype(np.float64)
    r = int(radius)
    if r < 1:
        return out
    for _ in range(3):
        for axis in (0, 1):
            acc = np.zeros_like(out)
            for k in range(-r, r + 1):
                acc += np.roll(out, k, axis=axis)
            out = acc / (2 * r + 1)
    return out


def text_mask(size, text, font_file, font_px, centre, anchor="mm"):
    """Coverage mask (0..1) of a text drawn upright at `centre` (pixels)."""
    from PIL import ImageDraw, ImageFont
    img = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(os.path.join(FONT_DIR, font_file), font_px)
    draw.text(centre, text, fill=255, font=font, anchor=anchor)
    return np.asarray(img, dtype=np.float64) / 255.0


def polygon_mask(size, points, supersample=4):
    """Anti-aliased coverage of a polygon given in pixel coordinates."""
    from PIL import ImageDraw
    s = supersample
    img = Image.new("L", (size * s, size * s), 0)
    ImageDraw.Draw(img).polygon([(x * s, y * s) for x, y in points], fill=255)
    img = img.resize((size, size), Image.BOX)
    return np.asarray(img, dtype=np.float64) / 255.0
