# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints a text through the glyph quads exactly as the game maps them (cell i:
s0 = (i mod 16)/16, t1 = 1 - (i div 16)/16, t0 = t1 - 1/16, quad bottom at t0,
image top row at t = 0), four times enlarged, to check the atlas orientation.

    python3 scripts/data/preview_font.py OUT.png "text" [charset]
"""
import sys

import numpy as np
from PIL import Image

from common import data_path, load_png


def render(text, charset=0, scale=4):
    atlas = load_png(data_path("font.png"))
    n = 16 * scale
    out = np.zeros((n, 10 * scale * len(text) + 6 * scale))
    for k, ch in enumerate(text):
        i = ord(ch) - 32 + 128 * charset
        s0 = (i % 16) / 16
        t1 = 1 - (i // 16) / 16
        t0 = t1 - 1 / 16
        for yo in range(n):
            qy = 16 * (1 - (yo + 0.5) / n)            # quad y, 0 at the bottom
            t = t0 + qy / 16 * (t1 - t0)
            row = min(255, int(t * 256))
            for xo in range(n):
                s = s0 + (xo + 0.5) / n / 16
                a = atlas[row, min(255, int(s * 256)), 3]
                x = k * 10 * scale + xo
                out[yo, x] = min(1.0, out[yo, x] + a)
    return out


if __name__ == "__main__":
    img = render(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
    Image.fromarray((img * 255).astype(np.uint8), "L").save(sys.argv[1])
