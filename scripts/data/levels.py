# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Level files from readable map sources (scripts/data/levels/*.map).

A map source has three sections:

    title: Flugschule
    surround: 0 26 2               ; optional: texture slots of the rooftops around
    [legend]
    .  (0,1,20,0)                  ; one character = the cells of a column,
    T  (0,1,20,0) (3,5,0,0)        ; bottom to top: (bottom, top, texture, type)
    [map]
    #########
    #...G...#
    ...

The map is drawn as the chase camera sees the level from the start: the top
line is the far end (largest z), the left column the largest x (the camera
looks along +z, so +x is on the player's left). Lines beginning with `;` are
comments. A legend in levels/common.legend applies to every map; a map's own
legend lines override it.

Cell types: 0 block, 1 start platform, 2 goal platform, 3 fuel, 4 star.

The title (at most 24 printable ASCII characters) becomes the level file's first
line, "// Titel: Flugschule": a comment to every level reader, the name the level
list shows.

    python3 scripts/data/levels.py          writes Data/Levels/...
"""
import os
import re
import sys

from common import ROOT, data_path

SRC = os.path.join(ROOT, "scripts", "data", "levels")
TUPLE = re.compile(r"\(\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\)")


class MapError(Exception):
    pass


def parse_legend_line(line, where):
    key, rest = line[0], line[1:].split(";", 1)[0]
    cells = [tuple(int(n) for n in m.groups()) for m in TUPLE.finditer(rest)]
    leftover = TUPLE.sub("", rest).strip()
    if not cells or leftover:
        raise MapError(f"{where}: bad legend line {line!r}")
    return key, cells


def read_legend(lines, where):
    legend = {}
    for n, line in enumerate(lines, 1):
        if not line.strip() or line.startswith(";"):
            continue
        key, cells = parse_legend_line(line, f"{where}:{n}")
        legend[key] = cells
    return legend


def read_map(path):
    with open(path) as fh:
        text = fh.read().split("\n")
    with open(os.path.join(SRC, "common.legend")) as fh:
        legend = read_legend(fh.read().split("\n"), "common.legend")
    title, section = "", None
    surround = [0, 26, 2]
    legend_lines, rows = [], []
    for line in text:
        if line.startswith(";"):
            continue
        if line.startswith("title:"):
            title = line[len("title:"):].strip()
        elif line.startswith("surround:"):
            surround = [int(v) for v in line[len("surround:"):].split(";")[0].split()]
            if len(surround) != 3:
                raise MapError(f"{path}: surround needs three texture slots")
        elif line.strip() == "[legend]":
            section = "legend"
        elif line.strip() == "[map]":
            section = "map"
        elif section == "legend":
            legend_lines.append(line)
        elif section == "map" and line.strip():
            rows.append(line.rstrip())
    check_title(path, title)
    legend.update(read_legend(legend_lines, path))
    width = max(len(r) for r in rows)
    for n, r in enumerate(rows):
        if len(r) != width:
            raise MapError(f"{path}: map line {n + 1} is {len(r)} wide, expected {width}")
        for ch in r:
            if ch not in legend:
                raise MapError(f"{path}: map line {n + 1}: no legend entry for {ch!r}")
    depth = len(rows)
    # grid[x][z] = list of cells
    grid = [[legend[rows[depth - 1 - z][width - 1 - x]] for z in range(depth)] for x in range(width)]
    return title, add_surroundings(grid, surround)


MARGIN = 4


def add_surroundings(grid, textures):
    """Puts the arena in a ring of lower rooftops, MARGIN columns wide, so the world
    goes on beyond its walls wherever the camera looks. A walkway of height 1 runs
    along the walls; further out, blocks of 2 x 2 columns rise to heights 1 to 4
    (a fixed hash of their position, so every build is the same)."""
    low, mid, high = textures
    width, depth = len(grid), len(grid[0])
    out = []
    for x in range(width + 2 * MARGIN):
        sl = []
        for z in range(depth + 2 * MARGIN):
            ax, az = x - MARGIN, z - MARGIN
            if 0 <= ax < width and 0 <= az < depth:
                sl.append(grid[ax][az])
                continue
            ring = max(-ax, ax - width + 1, -az, az - depth + 1)
            if ring == 1:
                sl.append([(0, 1, low, 0)])
                continue
            h = (((x // 2) * 73856093) ^ ((z // 2) * 19349663)) & 0xFFFF
            top = (1, 2, 2, 3, 3, 4)[h % 6]
            tex = low if top == 1 else mid if top < 4 else high
            sl.append([(0, top, tex, 0)])
        out.append(sl)
    return out


# The game lists levels by the title comment on top; it reads at most this many characters.
MAX_TITLE = 24


def check_title(path, title):
    if not title:
        raise MapError(f"{path}: no title")
    if len(title) > MAX_TITLE or not all(" " <= ch <= "~" for ch in title):
        raise MapError(f"{path}: the title must be at most {MAX_TITLE} printable ASCII characters")


def level_text(name, title, grid):
    out = [f"// Titel: {title}",
           f"// QUBLO 2.0 level {name}",
           f"// generated from scripts/data/levels/{name}.map by scripts/data/levels.py",
           f"// {len(grid)} slices (x) of {len(grid[0])} columns (z); cells are (bottom, top, texture, type)"]
    for column_list in grid:
        out.append("{")
        for cells in column_list:
            out.append("".join("(%d, %d, %d, %d);" % c for c in cells))
        out.append("}")
    return "\n".join(out) + "\n"


def sources():
    names = sorted(f[:-4] for f in os.listdir(SRC) if f.endswith(".map"))
    return [(n, os.path.join(SRC, n + ".map")) for n in names]


def out_path(name):
    kind = "race" if name.startswith("race") else "taxi"
    return data_path("Levels", kind, name + ".txt")


def build():
    written = []
    for name, path in sources():
        title, grid = read_map(path)
        dest = out_path(name)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, "w", newline="\n") as fh:
            fh.write(level_text(name, title, grid))
        written.append(os.path.relpath(dest, data_path()))
    return written


if __name__ == "__main__":
    try:
        for f in build():
            print(f)
    except MapError as e:
        sys.exit(str(e))
