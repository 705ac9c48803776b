# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The nine wall textures of the level cells (256 x 256, tileable both ways).

Each design is painted upright, lit from above, and then stored upside down:
the side faces of a cell put t = 0 (the image's top row) at their lower edge.
"""
import numpy as np

from common import (bevel, blur, data_path, flip_vertical, grid, lit, mix, periodic_noise,
                    rect_mask, rng, save_png, smoothstep, text_mask)

SIZE = 256


def _grime(seed, strength=0.12, cells=8):
    n = periodic_noise(SIZE, cells, seed, octaves=5)
    return 1.0 - strength + 2 * strength * n


def _rgb(img_rgb):
    out = np.ones((SIZE, SIZE, 4))
    out[..., :3] = np.clip(img_rgb, 0, 1)
    return out


def _rivets(u, v, spots, radius):
    """Height-like field of small domes at the given (u, v) spots: positive on the lit
    upper-left half, negative below."""
    field = np.zeros_like(u)
    for cu, cv in spots:
        du, dv = u - cu, v - cv
        d = np.sqrt(du * du + dv * dv)
        dome = np.clip(1 - d / radius, 0, 1)
        field += dome * np.clip(-(du + dv) / radius * 1.5, -1, 1) + (dome > 0) * 0.15
    return field


def wall_grey():
    """Grey hull plating: four plates with bevelled seams, rivets and wear."""
    u, v = grid(SIZE)
    base = np.array([0.62, 0.63, 0.66])
    col = np.ones((SIZE, SIZE, 3)) * base
    light = np.zeros((SIZE, SIZE))
    seams = np.zeros((SIZE, SIZE))
    for x0, y0, x1, y1 in [(0, 0, 0.5, 0.5), (0.5, 0, 1, 0.5), (0, 0.5, 0.5, 1), (0.5, 0.5, 1, 1)]:
        light += bevel(u, v, x0 + 0.006, y0 + 0.006, x1 - 0.006, y1 - 0.006, 0.018)
        seams += rect_mask(u, v, x0 + 0.006, y0 + 0.006, x1 - 0.006, y1 - 0.006)
    spots = [(x + dx, y + dy) for x in (0, 0.5) for y in (0, 0.5)
             for dx in (0.05, 0.45) for dy in (0.05, 0.45)]
    light += 0.8 * _rivets(u, v, spots, 0.018)
    col *= (1 + 0.25 * light)[..., None]
    col *= (0.35 + 0.65 * seams)[..., None]
    col *= _grime(11, 0.10)[..., None]
    scratches = periodic_noise(SIZE, 64, 12, octaves=2)
    col *= (1 - 0.08 * smoothstep(0.72, 0.8, scratches))[..., None]
    return _rgb(col)


def wall_white():
    """Clean laboratory tiles: 2 x 2 white tiles with soft grey grout."""
    u, v = grid(SIZE)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.93, 0.94, 0.95])
    light = np.zeros((SIZE, SIZE))
    grout = np.zeros((SIZE, SIZE))
    n = 2
    for i in range(n):
        for j in range(n):
            x0, y0 = i / n + 0.01, j / n + 0.01
            x1, y1 = (i + 1) / n - 0.01, (j + 1) / n - 0.01
            light += bevel(u, v, x0, y0, x1, y1, 0.02)
            grout += rect_mask(u, v, x0, y0, x1, y1)
    tint = rng(21).random((n, n)) * 0.05
    ti = np.minimum((u * n).astype(int), n - 1)
    tj = np.minimum((v * n).astype(int), n - 1)
    col -= tint[ti, tj][..., None]
    col *= (1 + 0.12 * light)[..., None]
    col = mix(np.array([0.55, 0.57, 0.6]) * np.ones_like(col), col, grout)
    col *= _grime(22, 0.04)[..., None]
    return _rgb(col)


def wall_blue():
    """Dark blue painted steel with horizontal ribs."""
    u, v = grid(SIZE)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.16, 0.3, 0.62])
    ribs = 8
    phase = (v * ribs) % 1.0
    # each rib: bright upper edge, darker lower edge
    profile = np.where(phase < 0.12, 0.35, np.where(phase > 0.88, -0.45, 0.0))
    col *= (1 + profile)[..., None]
    frame = bevel(u, v, 0.0, 0.0, 1.0, 1.0, 0.03)
    col *= (1 + 0.3 * frame)[..., None]
    col *= _grime(31, 0.12)[..., None]
    return _rgb(col)


def wall_red():
    """Red warning plates, offset like bricks, with a dark seam."""
    u, v = grid(SIZE)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.72, 0.16, 0.12])
    rows = 4
    row = np.minimum((v * rows).astype(int), rows - 1)
    shift = (row % 2) * 0.25
    uu = (u + shift) % 1.0
    cols = 2
    light = np.zeros((SIZE, SIZE))
    inside = np.zeros((SIZE, SIZE))
    for r in range(rows):
        for c in range(cols):
            x0, x1 = c / cols + 0.01, (c + 1) / cols - 0.01
            y0, y1 = r / rows + 0.012, (r + 1) / rows - 0.012
            light += bevel(uu, v, x0, y0, x1, y1, 0.02)
            inside += rect_mask(uu, v, x0, y0, x1, y1)
    shade_rows = rng(41).random((rows, cols)) * 0.12
    cidx = np.minimum((uu * cols).astype(int), cols - 1)
    col *= (1 - shade_rows[row, cidx])[..., None]
    col *= (1 + 0.3 * light)[..., None]
    col = mix(np.array([0.18, 0.05, 0.04]) * np.ones_like(col), col, inside)
    col *= _grime(42, 0.14)[..., None]
    return _rgb(col)


def wall_bluegrid():
    """Navy floor with a glowing cyan line round each cell and faint quarter lines."""
    u, v = grid(SIZE)
    base = np.array([0.06, 0.1, 0.22]) * _grime(51, 0.2)[..., None]
    glow = np.zeros((SIZE, SIZE))
    for lines, width, strength in [(1, 0.008, 1.0), (4, 0.003, 0.28)]:
        du = np.abs(((u * lines) % 1.0) - 0.5) - 0.5
        dv = np.abs(((v * lines) % 1.0) - 0.5) - 0.5
        d = np.minimum(np.abs(du), np.abs(dv)) / lines
        glow = np.maximum(glow, strength * np.exp(-(d / width) ** 2))
    halo = blur(glow, 5) * 1.4
    light = np.clip(glow + halo, 0, 1.6)
    col = base + light[..., None] * np.array([0.25, 0.85, 1.0])
    return _rgb(col)


def wall_bluetech():
    """Blue circuit panel: traces, pads and chips in a tileable layout."""
    u, v = grid(SIZE)
    r = rng(61)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.1, 0.22, 0.48])
    col *= _grime(62, 0.1)[..., None]
    trace = np.zeros((SIZE, SIZE))
    n = 16
    cells = r.random((n, n))
    for i in range(n):
        for j in range(n):
            x, y = (i + 0.5) / n, (j + 0.5) / n
            k = cells[i, j]
            w = 0.006
            if k < 0.35:
                trace = np.maximum(trace, rect_mask(u, v, x - 0.5 / n, y - w, x + 0.5 / n, y + w))
            elif k < 0.6:
                trace = np.maximum(trace, rect_mask(u, v, x - w, y - 0.5 / n, x + w, y + 0.5 / n))
            elif k < 0.7:
                d = np.hypot(u - x, v - y)
                trace = np.maximum(trace, (d < 0.012).astype(float))
    chips = np.zeros((SIZE, SIZE))
    chip_light = np.zeros((SIZE, SIZE))
    for x0, y0, x1, y1 in [(0.12, 0.14, 0.34, 0.3), (0.58, 0.56, 0.86, 0.7), (0.62, 0.12, 0.76, 0.36)]:
        chips = np.maximum(chips, rect_mask(u, v, x0, y0, x1, y1))
        chip_light += bevel(u, v, x0, y0, x1, y1, 0.012)
    trace_col = np.array([0.55, 0.85, 1.0])
    col = mix(col, trace_col * np.ones_like(col), 0.55 * trace * (1 - chips))
    chip_col = np.array([0.1, 0.16, 0.32]) * (1 + 0.8 * chip_light)[..., None]
    col = mix(col, chip_col, chips)
    frame = bevel(u, v, 0.0, 0.0, 1.0, 1.0, 0.025)
    col *= (1 + 0.3 * frame)[..., None]
    return _rgb(col)


def wall_brightblue():
    """Glossy bright blue tiles, 2 x 2 per cell, with a sheen."""
    u, v = grid(SIZE)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.2, 0.55, 0.95])
    light = np.zeros((SIZE, SIZE))
    inside = np.zeros((SIZE, SIZE))
    for i in range(2):
        for j in range(2):
            x0, y0, x1, y1 = i / 2 + 0.01, j / 2 + 0.01, (i + 1) / 2 - 0.01, (j + 1) / 2 - 0.01
            light += bevel(u, v, x0, y0, x1, y1, 0.03)
            inside += rect_mask(u, v, x0, y0, x1, y1)
            lu, lv = (u - x0) / (x1 - x0), (v - y0) / (y1 - y0)
            sheen = np.exp(-((lu + lv - 0.55) / 0.12) ** 2) * rect_mask(u, v, x0, y0, x1, y1)
            light += 0.35 * sheen
    col *= (1 + 0.35 * light)[..., None]
    col = mix(np.array([0.05, 0.15, 0.35]) * np.ones_like(col), col, inside)
    col *= _grime(71, 0.05)[..., None]
    return _rgb(col)


def wall_tech():
    """Grey machinery: a vent grille, a pipe, warning lamps and panel seams."""
    u, v = grid(SIZE)
    col = np.ones((SIZE, SIZE, 3)) * np.array([0.42, 0.44, 0.47])
    col *= _grime(81, 0.12)[..., None]
    light = bevel(u, v, 0.0, 0.0, 1.0, 1.0, 0.02)
    # vent grille in the upper half
    vent = rect_mask(u, v, 0.1, 0.1, 0.62, 0.42)
    light += bevel(u, v, 0.1, 0.1, 0.62, 0.42, 0.015)
    slats = ((v - 0.1) * 40) % 1.0
    vent_shade = np.where(slats < 0.45, 0.25, np.where(slats < 0.6, 1.25, 0.8))
    col = mix(col, col * vent_shade[..., None], vent * rect_mask(u, v, 0.12, 0.12, 0.6, 0.4))
    # horizontal pipe across the lower third, seamless left to right
    dy = (v - 0.72) / 0.06
    pipe = (np.abs(dy) < 1).astype(float)
    pipe_col = np.array([0.75, 0.55, 0.2]) * (1.15 - 0.55 * (dy + 1) / 2)[..., None]
    col = mix(col, pipe_col, pipe)
    for x in (0.25, 0.75):
        band = rect_mask(u, v, x - 0.015, 0.65, x + 0.015, 0.79)
        col = mix(col, np.array([0.3, 0.3, 0.32]) * np.ones_like(col), band)
    # status lamps
    for (x, y), c in [((0.76, 0.18), (1.0, 0.3, 0.15)), ((0.86, 0.18), (0.3, 1.0, 0.35)),
                      ((0.76, 0.3), (1.0, 0.85, 0.2))]:
        d = np.hypot(u - x, v - y)
        lamp = smoothstep(0.032, 0.024, d)
        halo = np.exp(-(d / 0.05) ** 2) * 0.5
        col = mix(col, np.array(c) * np.ones_like(col), np.clip(lamp + halo * (1 - lamp), 0, 1))
    # panel seam
    seam = rect_mask(u, v, 0.0, 0.885, 1.0, 0.895) + rect_mask(u, v, 0.69, 0.0, 0.7, 0.5)
    col *= (1 - 0.6 * np.clip(seam, 0, 1))[..., None]
    col *= (1 + 0.3 * light)[..., None]
    return _rgb(col)


def wall_greennumbers():
    """Dark screen with columns of glowing green digits, bright at the head of
    each falling trail. Stored upside down like every wall, so digits read upright."""
    u, v = grid(SIZE)
    r = rng(91)
    glyph_mask = np.zeros((SIZE, SIZE))
    brightness = np.zeros((SIZE, SIZE))
    columns, rows = 16, 16
    cw, ch = SIZE // columns, SIZE // rows
    for c in range(columns):
        head = r.integers(0, rows)
        length = r.integers(6, 14)
        for rr in range(rows):
            age = (head - rr) % rows
            if age >= length:
                continue
            digit = str(r.integers(0, 10))
            m = text_mask(SIZE, digit, "DejaVuSansMono-Bold.ttf", 15,
                          (c * cw + cw / 2, rr * ch + ch / 2))
            glyph_mask = np.maximum(glyph_mask, m)
            level = 1.0 if age == 0 else 0.85 * (1 - age / length) + 0.15
            brightness = np.where(m > 0, np.maximum(brightness, level), brightness)
    ink = glyph_mask * brightness
    glow = blur(ink, 2) * 0.9
    col = np.zeros((SIZE, SIZE, 3)) + np.array([0.01, 0.05, 0.02])
    col += ink[..., None] * np.array([0.35, 1.0, 0.45])
    col += glow[..., None] * np.array([0.05, 0.6, 0.15])
    heads = (brightness >= 1.0) * glyph_mask
    col += heads[..., None] * np.array([0.6, 0.4, 0.6])
    return _rgb(col)


WALLS = [
    ("Wall.png", wall_grey),
    ("Wall_white.png", wall_white),
    ("Wall_blue.png", wall_blue),
    ("Wall_red.png", wall_red),
    ("Wall_bluegrid.png", wall_bluegrid),
    ("Wall_bluetech.png", wall_bluetech),
    ("Wall_brightblue.png", wall_brightblue),
    ("Wall_tech.png", wall_tech),
    ("Wall_greennumbers.png", wall_greennumbers),
]


def build():
    for name, make in WALLS:
        save_png(lit(flip_vertical(make())), data_path(name))
    return [name for name, _ in WALLS]


if __name__ == "__main__":
    build()
