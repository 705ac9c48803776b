# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The font atlas Data/font.png: 256 x 256, 16 x 16 cells of 16 pixels.

Cell i lies in column i mod 16 and row i div 16. Cells 0-95 hold the printable
ASCII characters from code 32 in DejaVu Sans Mono (character set 0), cells
128-223 the same characters in DejaVu Sans Mono Bold (character set 1). Glyphs
are white, their alpha is the coverage, everything else is transparent; the
labels are blended additively, so each texel adds white times its coverage.

The game draws a glyph quad with the top of cell row r at t = 1 - r/16, and
t = 0 is the image's top row, so the atlas is laid out upright and then stored
upside down as a whole: cell row 0 ends up at the bottom of the file.
Glyphs advance by 10 of the cell's 16 units, so each glyph is drawn from the
cell's left edge into a 10 pixel wide box.
"""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from common import FONT_DIR, data_path, save_png

CELL = 16
ADVANCE = 10
STYLES = [(0, "DejaVuSansMono.ttf"), (128, "DejaVuSansMono-Bold.ttf")]
CHARS = [chr(c) for c in range(32, 127)]


def pick_size(font_file):
    """Largest pixel size whose glyphs all fit 10 pixels wide and 16 high, one pixel
    spare at the top and bottom."""
    for size in range(18, 8, -1):
        font = ImageFont.truetype(os.path.join(FONT_DIR, font_file), size)
        ascent, descent = font.getmetrics()
        boxes = [font.getbbox(ch, anchor="ls") for ch in CHARS]
        top = min(b[1] for b in boxes)
        bottom = max(b[3] for b in boxes)
        width = max(b[2] for b in boxes) - min(b[0] for b in boxes)
        if bottom - top <= CELL - 2 and width <= ADVANCE and font.getlength("M") <= ADVANCE:
            return font, -top + 1
    raise RuntimeError("no font size fits the cells")


def build():
    atlas = Image.new("L", (256, 256), 0)
    draw = ImageDraw.Draw(atlas)
    for first, font_file in STYLES:
        font, baseline = pick_size(font_file)
        for k, ch in enumerate(CHARS):
            cell = first + k
            col, row = cell % 16, cell // 16
            advance = font.getlength(ch)
            x = col * CELL + (ADVANCE - advance) / 2
            draw.text((x, row * CELL + baseline), ch, fill=255, font=font, anchor="ls")
    alpha = np.asarray(atlas, dtype=np.float64)[::-1] / 255.0
    img = np.ones((256, 256, 4))
    img[..., 3] = alpha
    save_png(img, data_path("font.png"))
    return ["font.png"]


if __name__ == "__main__":
    build()
