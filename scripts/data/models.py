# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The five models (Wavefront OBJ + MTL) and their textures.

The game unitizes every model on loading (bounding box centred, largest extent
scaled to 2) and then applies its own scale, so each model is designed in the
units it will have in the world:

- taxi.obj, drawn at 0.4: 0.8 long from nose tip to nozzle, the body 0.7 long
  and 0.4 wide like the taxi's footprint, nose along -x, nozzle at +x, up +y.
  The bounding box is symmetric in y so the nozzle ends up at y = -0.08, where
  the engine glow is drawn.
- engine.obj, drawn at 0.5 around (0.47, -0.08, 0) behind the taxi: a flame
  cone from inside the hull out of the nozzle and a soft glow; a speck of
  geometry at the far end keeps the flame short after unitizing.
- platform.obj, drawn at 0.5 with its centre 0.01 above the cell top: a round
  pad 1 wide whose lower half sits inside the cell.
- fuel.obj (0.2, tilted 30 degrees) and star.obj (0.28), turning above their cells.

Texture coordinates follow the game: t = 0 is the image's top row.
"""
import numpy as np

from common import (blur, data_path, grid, lit, mix, periodic_noise, polygon_mask, save_png,
                    smoothstep, text_mask)
from mesh import Mesh, ring_loft, superellipse_ring


def _px(rect, size):
    """Pixel rectangle (x0, y0, x1, y1) of an atlas -> texture rectangle (s0, t0, s1, t1)."""
    x0, y0, x1, y1 = rect
    w, h = size
    return (x0 / w, y0 / h, x1 / w, y1 / h)


def add_box(m, lo, hi, uv):
    """Axis-aligned box, every face mapped to the whole uv rectangle."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    s0, t0, s1, t1 = uv
    c = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
    faces = [  # (corner indices in order: bottom-left, bottom-right, top-right, top-left), outward
        ((0, 1, 3, 2), (-1, 0, 0)), ((5, 4, 6, 7), (1, 0, 0)),
        ((4, 0, 2, 6), (0, 0, -1)), ((1, 5, 7, 3), (0, 0, 1)),
        ((2, 3, 7, 6), (0, 1, 0)), ((0, 4, 5, 1), (0, -1, 0)),
    ]
    for idx, normal in faces:
        m.add_poly([c[i] for i in idx], [(s0, t1), (s1, t1), (s1, t0), (s0, t0)], outward=normal)


def add_quad_uv(m, pts, uvs, outward):
    m.add_poly(pts, uvs, outward=outward)


# ------------------------------------------------------------------ taxi

TAXI_TEX = (256, 256)
T_BODY = (0, 0, 256, 128)
T_GLASS = (0, 128, 128, 192)
T_METAL = (128, 128, 192, 192)
T_EXHAUST = (192, 128, 256, 192)
T_SIGN = (0, 192, 128, 224)
T_CHECK = (0, 224, 128, 256)
T_TRIM = (128, 192, 256, 256)


def taxi_mesh():
    ring = superellipse_ring(24, 3.2)
    body_profile = [  # x, bottom, top, half width
        (-0.400, -0.070, -0.035, 0.090), (-0.385, -0.095, -0.010, 0.140),
        (-0.330, -0.110, 0.015, 0.175), (-0.240, -0.120, 0.030, 0.195),
        (-0.100, -0.120, 0.040, 0.200), (0.080, -0.120, 0.045, 0.200),
        (0.240, -0.120, 0.045, 0.195), (0.330, -0.115, 0.040, 0.175),
        (0.355, -0.105, 0.030, 0.150),
    ]
    stations = [(x, (b + t) / 2, w, (t - b) / 2) for x, b, t, w in body_profile]
    m = ring_loft(stations, ring, _px(T_BODY, TAXI_TEX), cap_front=_px(T_TRIM, TAXI_TEX),
                  cap_back=_px(T_TRIM, TAXI_TEX))
    canopy_profile = [  # x, centre y, half width, half height
        (-0.195, 0.030, 0.070, 0.004), (-0.160, 0.032, 0.110, 0.036),
        (-0.080, 0.034, 0.135, 0.054), (0.030, 0.036, 0.140, 0.058),
        (0.100, 0.038, 0.130, 0.048), (0.140, 0.040, 0.090, 0.008),
    ]
    m.extend(ring_loft(canopy_profile, superellipse_ring(20, 2.6), _px(T_GLASS, TAXI_TEX),
                       cap_front=_px(T_GLASS, TAXI_TEX), cap_back=_px(T_GLASS, TAXI_TEX)))
    nozzle = [(0.300, -0.080, 0.044, 0.044), (0.370, -0.080, 0.050, 0.050),
              (0.400, -0.080, 0.046, 0.046)]
    circle = [(np.cos(a), np.sin(a)) for a in np.linspace(0, 2 * np.pi, 16, endpoint=False)]
    m.extend(ring_loft(nozzle, circle, _px(T_METAL, TAXI_TEX), cap_back=_px(T_EXHAUST, TAXI_TEX)))
    # roof sign: "TAXI" on the front, back and roof, chequered sides
    sign = Mesh()
    x0, x1, y0, y1, z0, z1 = -0.030, 0.050, 0.088, 0.130, -0.085, 0.085
    s0, t0, s1, t1 = _px(T_SIGN, TAXI_TEX)
    # seen from behind (+x) the text runs from +z (left) to -z (right)
    sign.add_poly([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)],
                  [(s0, t1), (s1, t1), (s1, t0), (s0, t0)], outward=(1, 0, 0))
    sign.add_poly([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
                  [(s0, t1), (s1, t1), (s1, t0), (s0, t0)], outward=(-1, 0, 0))
    # roof, read from behind and above: text top towards the nose (-x)
    sign.add_poly([(x1, y1, z1), (x1, y1, z0), (x0, y1, z0), (x0, y1, z1)],
                  [(s0, t1), (s1, t1), (s1, t0), (s0, t0)], outward=(0, 1, 0))
    c0, ct0, c1, ct1 = _px(T_CHECK, TAXI_TEX)
    for z, out in ((z1, 1), (z0, -1)):
        sign.add_poly([(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)],
                      [(c0, ct1), (c1, ct1), (c1, ct0), (c0, ct0)], outward=(0, 0, out))
    m.extend(sign)
    # rear spoiler on two struts
    trim = _px(T_TRIM, TAXI_TEX)
    add_box(m, (0.270, 0.070, -0.180), (0.345, 0.082, 0.180), _px(T_CHECK, TAXI_TEX))
    for z in (-0.12, 0.12):
        add_box(m, (0.295, 0.030, z - 0.010), (0.320, 0.072, z + 0.010), trim)
    return m


def taxi_texture():
    w, h = TAXI_TEX
    img = np.zeros((h, w, 4))
    img[..., 3] = 1.0
    # body: s along the hull (nose to tail), t around it: 0 right side, 0.25 roof,
    # 0.5 left side, 0.75 belly
    x0, y0, x1, y1 = T_BODY
    bw, bh = x1 - x0, y1 - y0
    s = (np.arange(bw) + 0.5) / bw
    t = (np.arange(bh) + 0.5) / bh
    S, T = np.meshgrid(s, t)
    yellow = np.array([1.0, 0.78, 0.08])
    col = np.ones((bh, bw, 3)) * yellow
    roof = np.cos((T - 0.25) * 2 * np.pi)           # 1 on the roof, -1 on the belly
    col *= (0.9 + 0.12 * roof)[..., None]
    belly = smoothstep(-0.2, -0.5, roof)
    col = mix(col, np.array([0.18, 0.18, 0.2]) * np.ones_like(col), belly)
    # chequered band just above the waist on both sides
    for centre in (0.055, 0.445):
        band = smoothstep(0.032, 0.028, np.abs(T - centre))
        checks = ((np.floor(S * 24) + np.floor((T - centre + 0.03) / 0.03)) % 2)
        check_col = mix(np.ones_like(col) * 0.05, np.ones_like(col) * 0.95, checks)
        col = mix(col, check_col, band * smoothstep(0.1, 0.14, S) * smoothstep(0.9, 0.86, S))
    # headlights at the nose, tail lights at the rear, on both sides
    for centre in (0.08, 0.42):
        head = smoothstep(0.05, 0.03, S) * smoothstep(0.06, 0.03, np.abs(T - centre))
        col = mix(col, np.array([1.0, 1.0, 0.85]) * np.ones_like(col), head)
        tail = smoothstep(0.93, 0.96, S) * smoothstep(0.05, 0.025, np.abs(T - centre))
        col = mix(col, np.array([1.0, 0.12, 0.08]) * np.ones_like(col), tail)
    col *= (0.95 + 0.1 * periodic_noise(bw, 8, 301, octaves=3)[:bh, :bw])[..., None]
    img[y0:y1, x0:x1, :3] = col
    # glass: dark blue, lighter towards the roof line, with a reflection streak
    gx0, gy0, gx1, gy1 = T_GLASS
    gs, gt = np.meshgrid((np.arange(gx1 - gx0) + 0.5) / (gx1 - gx0), (np.arange(gy1 - gy0) + 0.5) / (gy1 - gy0))
    groof = np.cos((gt - 0.25) * 2 * np.pi)
    glass = np.array([0.03, 0.07, 0.16]) + np.array([0.12, 0.3, 0.5]) * np.clip(groof, 0, 1)[..., None] ** 3
    streak = np.exp(-((gs - 0.35 - 0.2 * gt) / 0.05) ** 2) * 0.5
    img[gy0:gy1, gx0:gx1, :3] = np.clip(glass + streak[..., None], 0, 1)
    # metal nozzle: brushed grey rings
    mx0, my0, mx1, my1 = T_METAL
    ms, mt = np.meshgrid((np.arange(mx1 - mx0) + 0.5) / (mx1 - mx0), (np.arange(my1 - my0) + 0.5) / (my1 - my0))
    metal = 0.45 + 0.2 * np.cos(mt * 2 * np.pi * 2) + 0.1 * (np.floor(ms * 6) % 2)
    img[my0:my1, mx0:mx1, :3] = metal[..., None] * np.array([0.9, 0.92, 1.0])
    # exhaust: dark ring around a hot blue core
    ex0, ey0, ex1, ey1 = T_EXHAUST
    es, et = np.meshgrid((np.arange(ex1 - ex0) + 0.5) / (ex1 - ex0), (np.arange(ey1 - ey0) + 0.5) / (ey1 - ey0))
    r = np.hypot(es - 0.5, et - 0.5) * 2
    core = smoothstep(0.8, 0.1, r)
    img[ey0:ey1, ex0:ex1, :3] = np.array([0.08, 0.08, 0.1]) + core[..., None] * np.array([0.5, 0.8, 1.0])
    # roof sign: black "TAXI" on yellow with a dark frame
    sx0, sy0, sx1, sy1 = T_SIGN
    sw, sh = sx1 - sx0, sy1 - sy0
    ink = text_mask(max(sw, sh), "TAXI", "DejaVuSans-Bold.ttf", 26, (sw / 2, sh / 2 + 1))[:sh, :sw]
    sign = np.ones((sh, sw, 3)) * np.array([1.0, 0.85, 0.2])
    frame = np.zeros((sh, sw))
    frame[:2, :] = frame[-2:, :] = 1
    frame[:, :3] = frame[:, -3:] = 1
    sign = mix(sign, np.ones_like(sign) * 0.08, np.clip(ink + frame, 0, 1))
    img[sy0:sy1, sx0:sx1, :3] = sign
    # chequered strip for the sign sides and spoiler
    cx0, cy0, cx1, cy1 = T_CHECK
    cs, ct = np.meshgrid(np.arange(cx1 - cx0), np.arange(cy1 - cy0))
    checks = ((cs // 16 + ct // 16) % 2).astype(float)
    img[cy0:cy1, cx0:cx1, :3] = (0.08 + 0.87 * checks)[..., None]
    # trim: dark grey
    tx0, ty0, tx1, ty1 = T_TRIM
    img[ty0:ty1, tx0:tx1, :3] = np.array([0.22, 0.22, 0.25])
    return img


# ------------------------------------------------------------------ engine glow

ENGINE_TEX = (128, 128)
E_BLANK = (120, 0, 128, 8)
E_FLAME = (0, 8, 120, 64)
E_GLOW = (0, 64, 128, 128)


def engine_mesh():
    """In unitized model units: x from -1 (inside the hull) to 1; the nozzle exit
    is at x = -0.14 (0.40 in the taxi's frame)."""
    circle = [(np.cos(a), np.sin(a)) for a in np.linspace(0, 2 * np.pi, 12, endpoint=False)]
    cone = [(-1.0, 0.0, 0.10, 0.10), (-0.14, 0.0, 0.09, 0.09), (0.15, 0.0, 0.06, 0.06),
            (0.45, 0.0, 0.004, 0.004)]
    m = ring_loft(cone, circle, _px(E_FLAME, ENGINE_TEX))
    g0, gt0, g1, gt1 = _px(E_GLOW, ENGINE_TEX)
    x0, x1, hw = -0.20, 0.95, 0.34
    for normal, pts in (((0, 1, 0), [(x0, 0, hw), (x1, 0, hw), (x1, 0, -hw), (x0, 0, -hw)]),
                        ((0, 0, 1), [(x0, -hw, 0), (x1, -hw, 0), (x1, hw, 0), (x0, hw, 0)])):
        uvs = [(g0, gt0), (g1, gt0), (g1, gt1), (g0, gt1)]
        m.add_poly(pts, uvs, outward=normal)
        m.add_poly(pts, uvs, outward=tuple(-c for c in normal))
    # a speck at the far end, on a transparent texel: only there to fix the extent
    b = _px(E_BLANK, ENGINE_TEX)
    blank = ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)
    m.add_poly([(0.998, -0.001, 0.0), (1.0, 0.001, 0.0), (0.998, 0.001, 0.0)], [blank] * 3,
               outward=(0, 0, 1))
    return m


def engine_texture():
    w, h = ENGINE_TEX
    img = np.zeros((h, w, 4))
    fx0, fy0, fx1, fy1 = E_FLAME
    s, t = np.meshgrid((np.arange(fx1 - fx0) + 0.5) / (fx1 - fx0), (np.arange(fy1 - fy0) + 0.5) / (fy1 - fy0))
    # s: 0 deep in the hull, 0.59 at the nozzle exit, 1 at the tip
    along = np.clip((s - 0.59) / 0.41, 0, 1)
    inten = np.where(s < 0.59, 1.0, (1 - along) ** 1.5)
    flicker = 0.85 + 0.15 * np.cos(t * 2 * np.pi * 3)
    col = mix(np.array([0.7, 0.9, 1.0]) * np.ones((fy1 - fy0, fx1 - fx0, 3)),
              np.array([0.15, 0.35, 1.0]) * np.ones((fy1 - fy0, fx1 - fx0, 3)), along)
    img[fy0:fy1, fx0:fx1, :3] = col
    img[fy0:fy1, fx0:fx1, 3] = np.clip(inten * flicker, 0, 1)
    gx0, gy0, gx1, gy1 = E_GLOW
    s, t = np.meshgrid((np.arange(gx1 - gx0) + 0.5) / (gx1 - gx0), (np.arange(gy1 - gy0) + 0.5) / (gy1 - gy0))
    # glow quad runs from x = -0.2 (s = 0) to 0.95; the nozzle exit lies at s = 0.05
    dx = (s - 0.05) / np.where(s < 0.05, 0.08, 0.75)
    dy = (t - 0.5) / 0.5
    r = np.sqrt(dx * dx + (dy * 1.6) ** 2)
    glow = np.exp(-(r * 2.0) ** 2) + 0.6 * np.exp(-(np.hypot(dx * 6, dy * 5)) ** 2)
    white = np.ones((gy1 - gy0, gx1 - gx0, 3))
    img[gy0:gy1, gx0:gx1, :3] = mix(white, white * np.array([0.35, 0.6, 1.0]), np.clip(r * 1.5, 0, 1))
    img[gy0:gy1, gx0:gx1, 3] = np.clip(glow, 0, 1)
    bx0, by0, bx1, by1 = E_BLANK
    img[by0:by1, bx0:bx1] = 0
    return img


# ------------------------------------------------------------------ platform

PLATFORM_SIZE = 256


def _disc_uv(x, z):
    return ((x + 1) / 2, (z + 1) / 2)


def platform_mesh():
    """A round pad: radius 1, y from -0.1 to 0.1 (the lower half is hidden in the cell),
    with a raised rim and a recessed landing disc."""
    m = Mesh()
    n = 48
    ang = np.linspace(0, 2 * np.pi, n, endpoint=False)
    r_out, r_in = 1.0, 0.86
    y_bot, y_rim, y_pad = -0.1, 0.1, 0.055
    for k in range(n):
        a0, a1 = ang[k], ang[(k + 1) % n]
        c0, s0, c1, s1 = np.cos(a0), np.sin(a0), np.cos(a1), np.sin(a1)
        mid = (a0 + a1) / 2
        out = (np.cos(mid), 0, np.sin(mid))
        # outer wall, coloured like the rim stripe at this angle
        uv0, uv1 = _disc_uv(0.93 * c0, 0.93 * s0), _disc_uv(0.93 * c1, 0.93 * s1)
        m.add_poly([(r_out * c0, y_bot, r_out * s0), (r_out * c1, y_bot, r_out * s1),
                    (r_out * c1, y_rim, r_out * s1), (r_out * c0, y_rim, r_out * s0)],
                   [uv0, uv1, uv1, uv0], outward=out)
        # rim top (annulus)
        m.add_poly([(r_out * c0, y_rim, r_out * s0), (r_out * c1, y_rim, r_out * s1),
                    (r_in * c1, y_rim, r_in * s1), (r_in * c0, y_rim, r_in * s0)],
                   [_disc_uv(r_out * c0, r_out * s0), _disc_uv(r_out * c1, r_out * s1),
                    _disc_uv(r_in * c1, r_in * s1), _disc_uv(r_in * c0, r_in * s0)], outward=(0, 1, 0))
        # inner wall down to the landing disc, facing the centre
        iuv0, iuv1 = _disc_uv(0.9 * c0, 0.9 * s0), _disc_uv(0.9 * c1, 0.9 * s1)
        m.add_poly([(r_in * c0, y_pad, r_in * s0), (r_in * c1, y_pad, r_in * s1),
                    (r_in * c1, y_rim, r_in * s1), (r_in * c0, y_rim, r_in * s0)],
                   [iuv0, iuv1, iuv1, iuv0], outward=(-np.cos(mid), 0, -np.sin(mid)))
        # landing disc
        m.add_poly([(0, y_pad, 0), (r_in * c1, y_pad, r_in * s1), (r_in * c0, y_pad, r_in * s0)],
                   [_disc_uv(0, 0), _disc_uv(r_in * c1, r_in * s1), _disc_uv(r_in * c0, r_in * s0)],
                   outward=(0, 1, 0))
        # underside (hidden in the cell, closes the solid)
        m.add_poly([(0, y_bot, 0), (r_out * c0, y_bot, r_out * s0), (r_out * c1, y_bot, r_out * s1)],
                   [_disc_uv(0, 0)] * 3, outward=(0, -1, 0))
    return m


def platform_texture():
    size = PLATFORM_SIZE
    u, v = grid(size)
    x, z = u * 2 - 1, v * 2 - 1
    r = np.hypot(x, z)
    a = np.arctan2(z, x)
    col = np.ones((size, size, 3)) * np.array([0.2, 0.22, 0.26])
    col *= (0.9 + 0.2 * periodic_noise(size, 16, 401, octaves=4))[..., None]
    # rim: yellow and black hazard segments
    seg = (np.floor((a + np.pi) / (2 * np.pi) * 24) % 2)
    hazard = mix(np.ones_like(col) * np.array([1.0, 0.8, 0.1]), np.ones_like(col) * 0.06, seg)
    col = mix(col, hazard, smoothstep(0.855, 0.865, r))
    # landing marks: outer and inner rings, a centre dot, four chevrons to the centre
    ring = smoothstep(0.018, 0.008, np.abs(r - 0.72)) + smoothstep(0.012, 0.005, np.abs(r - 0.3))
    col = mix(col, np.ones_like(col) * np.array([1.0, 0.85, 0.2]), np.clip(ring, 0, 1))
    dot = smoothstep(0.1, 0.09, r)
    col = mix(col, np.ones_like(col) * np.array([0.95, 0.95, 0.95]), dot)
    chevrons = np.zeros((size, size))
    for k in range(4):
        ca, sa = np.cos(k * np.pi / 2), np.sin(k * np.pi / 2)
        pts = []
        for px, pz in [(0.38, 0.0), (0.5, -0.12), (0.58, -0.12), (0.46, 0.0), (0.58, 0.12), (0.5, 0.12)]:
            rx, rz = px * ca - pz * sa, px * sa + pz * ca
            pts.append(((rx + 1) / 2 * size, (rz + 1) / 2 * size))
        chevrons = np.maximum(chevrons, polygon_mask(size, pts))
    col = mix(col, np.ones_like(col) * np.array([0.95, 0.95, 0.95]), chevrons)
    # blue landing lights around the rim
    lights = np.zeros((size, size))
    for k in range(8):
        ang = k * np.pi / 4 + np.pi / 8
        lights = np.maximum(lights, np.exp(-(np.hypot(x - 0.79 * np.cos(ang), z - 0.79 * np.sin(ang)) / 0.03) ** 2))
    col = mix(col, np.ones_like(col) * np.array([0.4, 0.8, 1.0]), np.clip(lights * 1.3, 0, 1))
    img = np.ones((size, size, 4))
    img[..., :3] = np.clip(col, 0, 1)
    return img


# ------------------------------------------------------------------ fuel canister

FUEL_TEX = (128, 128)
F_BODY = (0, 0, 128, 96)
F_CAP = (0, 96, 128, 128)


def _rotate_axis_to_y(m):
    """Turns a loft built along +x so that its axis points up (+y)."""
    m.v = [(-y, x, z) for x, y, z in m.v]
    return m


def fuel_mesh():
    circle = [(np.cos(a), np.sin(a)) for a in np.linspace(0, 2 * np.pi, 20, endpoint=False)]
    body = [(-1.0, 0, 0.46, 0.46), (-0.94, 0, 0.56, 0.56), (-0.86, 0, 0.6, 0.6),
            (0.50, 0, 0.6, 0.6), (0.60, 0, 0.56, 0.56), (0.70, 0, 0.36, 0.36),
            (0.74, 0, 0.2, 0.2), (0.96, 0, 0.2, 0.2), (1.0, 0, 0.16, 0.16)]
    m = ring_loft(body, circle, _px(F_BODY, FUEL_TEX), cap_front=_px(F_CAP, FUEL_TEX),
                  cap_back=_px(F_CAP, FUEL_TEX))
    return _rotate_axis_to_y(m)


def fuel_texture():
    w, h = FUEL_TEX
    img = np.ones((h, w, 4))
    bx0, by0, bx1, by1 = F_BODY
    bw, bh = bx1 - bx0, by1 - by0
    s, t = np.meshgrid((np.arange(bw) + 0.5) / bw, (np.arange(bh) + 0.5) / bh)
    # s: 0 bottom, 1 top of the canister (loft x from -1 to 1); t: around
    y = s * 2 - 1
    col = np.ones((bh, bw, 3)) * np.array([0.9, 0.12, 0.08])
    col *= (0.9 + 0.15 * np.cos((t - 0.1) * 2 * np.pi))[..., None]
    band = smoothstep(0.05, 0.04, np.abs(y + 0.55)) + smoothstep(0.05, 0.04, np.abs(y - 0.35))
    col = mix(col, np.ones_like(col) * np.array([1.0, 0.85, 0.1]), np.clip(band, 0, 1))
    metal = smoothstep(0.66, 0.7, y) + smoothstep(-0.86, -0.9, y)
    col = mix(col, np.ones_like(col) * np.array([0.75, 0.77, 0.8]), np.clip(metal, 0, 1))
    # a white drop on two opposite sides, tip pointing up (towards larger s)
    drop = np.zeros((bh, bw))
    for centre in (0.25, 0.75):
        # local coordinates: up along s, across along t (the ring is 2*pi*0.6 around, 2 high)
        du = (y + 0.1) / 0.32
        dv = (t - centre) * (2 * np.pi * 0.6) / 0.32 / 2
        rr = np.hypot(du + 0.25, dv)
        round_part = rr < 0.55
        tip = (du > -0.25) & (du < 0.95) & (np.abs(dv) < 0.55 * (0.95 - du) / 1.2)
        drop = np.maximum(drop, (round_part | tip).astype(float))
    col = mix(col, np.ones_like(col) * 0.97, blur(drop, 1))
    img[by0:by1, bx0:bx1, :3] = np.clip(col, 0, 1)
    cx0, cy0, cx1, cy1 = F_CAP
    img[cy0:cy1, cx0:cx1, :3] = np.array([0.7, 0.72, 0.76])
    return img


# ------------------------------------------------------------------ star

STAR_SIZE = 128


def star_points(r_out=1.0, r_in=0.45):
    pts = []
    for k in range(10):
        a = np.pi / 2 + k * np.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((r * np.cos(a), r * np.sin(a)))
    return pts


def star_mesh():
    """A faceted five-pointed star standing in the x-y plane, 0.3 thick at its centre."""
    m = Mesh()
    rim = star_points()
    depth = 0.3

    def uv(x, y):
        return ((x + 1) / 2, (1 - y) / 2)

    for side in (1, -1):
        centre = (0.0, 0.0, side * depth)
        for k in range(10):
            a, b = rim[k], rim[(k + 1) % 10]
            pts = [centre, (a[0], a[1], 0.0), (b[0], b[1], 0.0)]
            m.add_poly(pts, [uv(0, 0), uv(*a), uv(*b)], outward=(0, 0, side))
    return m


def star_texture():
    size = STAR_SIZE
    u, v = grid(size)
    x, y = u * 2 - 1, 1 - v * 2
    r = np.hypot(x, y)
    col = mix(np.ones((size, size, 3)) * np.array([1.0, 0.97, 0.7]),
              np.ones((size, size, 3)) * np.array([1.0, 0.62, 0.05]), smoothstep(0.05, 0.9, r))
    ang = np.arctan2(y, x)
    sparkle = 0.12 * np.cos(ang * 10) * smoothstep(0.2, 0.7, r)
    col = np.clip(col + sparkle[..., None], 0, 1)
    img = np.ones((size, size, 4))
    img[..., :3] = col
    return img


# ------------------------------------------------------------------ particle

def particle_texture():
    """A soft fire puff: orange core, red rim, alpha falling off to nothing. Many of them
    overlap additively, so each stays fairly faint and red-heavy to add up to fire."""
    size = 64
    u, v = grid(size)
    r = np.hypot(u - 0.5, v - 0.5) * 2
    col = mix(np.ones((size, size, 3)) * np.array([1.0, 0.72, 0.3]),
              np.ones((size, size, 3)) * np.array([0.95, 0.28, 0.05]), smoothstep(0.0, 0.75, r))
    puff = 0.8 + 0.35 * periodic_noise(size, 4, 501, octaves=3)
    alpha = np.clip(smoothstep(1.0, 0.0, r) ** 1.8 * puff * 0.75, 0, 1)
    img = np.zeros((size, size, 4))
    img[..., :3] = col
    img[..., 3] = alpha * (r < 1)
    return img


MODELS = [
    ("taxi", taxi_mesh, taxi_texture, "taxi.png"),
    ("engine", engine_mesh, engine_texture, "engine.png"),
    ("platform", platform_mesh, platform_texture, "platform.png"),
    ("fuel", fuel_mesh, fuel_texture, "fuel.png"),
    ("star", star_mesh, star_texture, "star.png"),
]


def build():
    written = []
    for name, make_mesh, make_tex, tex_file in MODELS:
        make_mesh().write(data_path(name + ".obj"), name, tex_file)
        save_png(lit(make_tex()), data_path(tex_file))
        written += [name + ".obj", name + ".mtl", tex_file]
    save_png(lit(particle_texture()), data_path("particle.png"))
    written.append("particle.png")
    return written


if __name__ == "__main__":
    build()
