"""Level files from readable map sources (scripts/data/levels/*.map).

A map source has three sections:

    title: Flugschule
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
    legend_lines, rows = [], []
    for line in text:
        if line.startswith(";"):
            continue
        if line.startswith("title:"):
            title = line[len("title:"):].strip()
        elif line.strip() == "[legend]":
            section = "legend"
        elif line.strip() == "[map]":
            section = "map"
        elif section == "legend":
            legend_lines.append(line)
        elif section == "map" and line.strip():
            rows.append(line.rstrip())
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
    return title, grid


def level_text(name, title, grid):
    out = [f"// QUBLO 2.0 level {name}: {title}",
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
