# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A small software renderer for previews: perspective camera, z-buffer, textured
triangles sampled like the game (t = 0 is the image's top row), one light near the
camera as in the game's set-up, optional additive triangles."""
import numpy as np


def look_at(eye, target, up=(0, 1, 0)):
    eye, target, up = (np.asarray(a, dtype=float) for a in (eye, target, up))
    f = target - eye
    f /= np.linalg.norm(f)
    s = np.cross(f, up)
    s /= np.linalg.norm(s)
    u = np.cross(s, f)
    m = np.eye(4)
    m[0, :3], m[1, :3], m[2, :3] = s, u, -f
    m[:3, 3] = -m[:3, :3] @ eye
    return m


class Canvas:
    def __init__(self, width, height, fov_y=45.0, background=(0.05, 0.05, 0.08)):
        self.w, self.h = width, height
        self.color = np.ones((height, width, 3)) * np.asarray(background)
        self.depth = np.full((height, width), np.inf)
        self.f = 1 / np.tan(np.radians(fov_y) / 2)
        self.view = np.eye(4)

    def set_camera(self, eye, target):
        self.view = look_at(eye, target)

    def _project(self, p):
        pv = (self.view[:3, :3] @ p.T).T + self.view[:3, 3]
        z = -pv[:, 2]
        aspect = self.w / self.h
        x = (pv[:, 0] * self.f / aspect / z + 1) / 2 * self.w
        y = (1 - pv[:, 1] * self.f / z) / 2 * self.h
        return np.stack([x, y, z], axis=1), pv

    def draw(self, positions, texcoords, faces, texture, tint=(1, 1, 1), additive=False, lit=True):
        """positions: (N, 3) world; faces: list of ((vi, ti) x 3); texture: float RGBA."""
        proj, eye_pos = self._project(positions)
        th, tw = texture.shape[:2]
        light = np.array([-1.0, 1.0, 0.0])
        for face in faces:
            vi = [c[0] for c in face]
            ti = [c[1] for c in face]
            p = proj[vi]
            if (p[:, 2] <= 0.05).any():
                continue
            e = eye_pos[vi]
            n = np.cross(e[1] - e[0], e[2] - e[0])
            nn = np.linalg.norm(n)
            if nn == 0:
                continue
            n /= nn
            centre = e.mean(axis=0)
            to_eye = -centre
            facing = np.dot(n, to_eye) > 0
            if lit:
                ldir = light - centre
                ldir /= np.linalg.norm(ldir)
                nl = n if facing else -n
                k = 0.3 + 0.6 * max(0.0, float(np.dot(nl, ldir)))
            else:
                k = 1.0
            x0, x1 = int(max(0, np.floor(p[:, 0].min()))), int(min(self.w - 1, np.ceil(p[:, 0].max())))
            y0, y1 = int(max(0, np.floor(p[:, 1].min()))), int(min(self.h - 1, np.ceil(p[:, 1].max())))
            if x0 > x1 or y0 > y1:
                continue
            xs, ys = np.meshgrid(np.arange(x0, x1 + 1) + 0.5, np.arange(y0, y1 + 1) + 0.5)
            (ax, ay), (bx, by), (cx, cy) = p[:, :2]
            den = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy)
            if abs(den) < 1e-12:
                continue
            w0 = ((by - cy) * (xs - cx) + (cx - bx) * (ys - cy)) / den
            w1 = ((cy - ay) * (xs - cx) + (ax - cx) * (ys - cy)) / den
            w2 = 1 - w0 - w1
            inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
            if not inside.any():
                continue
            iz = np.stack([w0, w1, w2], axis=-1) / p[:, 2]
            z = 1 / iz.sum(axis=-1)
            st = (iz[..., :, None] * texcoords[ti][None, None, :, :]).sum(axis=2) * z[..., None]
            region = self.depth[y0:y1 + 1, x0:x1 + 1]
            ok = inside & (z < region)
            if not ok.any():
                continue
            col = np.clip((st[..., 0] % 1.0) * tw, 0, tw - 1).astype(int)
            row = np.clip((st[..., 1] % 1.0) * th, 0, th - 1).astype(int)
            texel = texture[row, col]
            rgb = texel[..., :3] * k * np.asarray(tint)
            dst = self.color[y0:y1 + 1, x0:x1 + 1]
            if additive:
                add = rgb * texel[..., 3:4]
                dst[ok] = np.clip(dst[ok] + add[ok], 0, 1)
            else:
                dst[ok] = rgb[ok]
            region[ok] = z[ok]

    def image(self):
        return self.color


def cell_geometry(x, z, bottom, top):
    """The four side faces and the top of a level cell with the level's corner
    texture coordinates (t runs from 0 at the lower edge to the height)."""
    h = top - bottom
    m = h / 2
    cy = bottom + m

    def p(dx, dy, dz):
        return (x + dx * 0.5, cy + dy * m, z + dz * 0.5)

    quads = [
        [((0, 0), p(-1, -1, 1)), ((1, 0), p(1, -1, 1)), ((1, h), p(1, 1, 1)), ((0, h), p(-1, 1, 1))],
        [((1, 0), p(-1, -1, -1)), ((1, h), p(-1, 1, -1)), ((0, h), p(1, 1, -1)), ((0, 0), p(1, -1, -1))],
        [((0, 1), p(-1, 1, -1)), ((0, 0), p(-1, 1, 1)), ((1, 0), p(1, 1, 1)), ((1, 1), p(1, 1, -1))],
        [((1, 0), p(1, -1, -1)), ((1, h), p(1, 1, -1)), ((0, h), p(1, 1, 1)), ((0, 0), p(1, -1, 1))],
        [((0, 0), p(-1, -1, -1)), ((1, 0), p(-1, -1, 1)), ((1, h), p(-1, 1, 1)), ((0, h), p(-1, 1, -1))],
    ]
    pos, uvs, faces = [], [], []
    for q in quads:
        b = len(pos)
        for st, xyz in q:
            pos.append(xyz)
            uvs.append(st)
        faces += [((b, b), (b + 1, b + 1), (b + 2, b + 2)), ((b, b), (b + 2, b + 2), (b + 3, b + 3))]
    return np.array(pos, dtype=float), np.array(uvs, dtype=float), faces
