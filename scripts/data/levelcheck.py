# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks level files the way the game reads and flies them.

Reading: lines are trimmed; empty lines and lines starting with '/' or '{' are
skipped; '}' closes a slice; every other line is a row of ';'-separated tokens
that must match "(%d, %d, %d, %d)" from their first character.

Checks (errors unless noted):
- every token complete, every slice the same number of columns, no empty column;
- cells of a column ascending and not overlapping, bottom >= 0, bottom < top;
- texture slots among those the game loads;
- at least one start, exactly one goal; race levels (race*.txt) 16 starts or more;
- flight: the taxi holds 1.2 <= y <= 4.9, touches a cell when its top is within
  0.1 below or its bottom within 0.1 above y; it leaves a start platform at
  top + 0.31 and lands when centred at most 0.3 above the goal top; items are
  taken at most 0.5 above their top. From every start the goal must be
  reachable; every fuel and star item must be reachable (warning);
- fuel (warning): along the cheapest route from each start to the goal, an
  estimate of the fuel used between refuels (start, fuel items) must stay
  below a full tank.

    python3 scripts/data/levelcheck.py [--strict] FILE...
exit status 1 on any error (with --strict also on any warning)
"""
import heapq
import math
import os
import re
import sys

TOKEN = re.compile(r"\(\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\)")
SLOTS = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 20, 21, 22, 24, 26, 100}
Y_MIN, Y_MAX, STEP = 1.2, 4.9, 0.05
LEVELS = [round(Y_MIN + i * STEP, 4) for i in range(int(round((Y_MAX - Y_MIN) / STEP)) + 1)]
MARGIN = 0.02
DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]


def read_level(path):
    """Returns (grid, errors) with grid[x][z] = list of (bottom, top, texture, type)."""
    grid, pending, errors = [], [], []
    with open(path, "rb") as fh:
        raw = fh.read()
    for n, line in enumerate(raw.decode("latin-1").split("\n"), 1):
        line = line.strip(" \t\r\n")
        if not line or line[0] in "/{":
            continue
        if line[0] == "}":
            grid.append(pending)
            pending = []
            continue
        tokens = [t for t in line.split(";") if t]
        if not tokens:
            continue
        column = []
        for t in tokens:
            m = TOKEN.match(t)
            if not m or m.end() != len(t):
                errors.append(f"line {n}: token {t!r} is not (bottom, top, texture, type)")
                continue
            column.append(tuple(int(v) for v in m.groups()))
        pending.append(column)
    if pending:
        errors.append("rows after the last '}' belong to no slice")
    return grid, errors


def free(cells, y):
    """True if a taxi at reference height y touches nothing in this column."""
    floor = 0
    for k, c in enumerate(cells):
        if c[1] <= y:
            floor = k
    if cells[floor][1] >= y - 0.1 - MARGIN:
        return False
    if floor + 1 < len(cells) and cells[floor + 1][0] <= y + 0.1 + MARGIN:
        return False
    return True


class Level:
    def __init__(self, path):
        self.path = path
        self.name = os.path.basename(path)
        self.grid, self.errors = read_level(path)
        self.warnings = []
        self.starts, self.goals, self.items = [], [], []
        if not self.errors:
            self._structure()

    def _structure(self):
        g = self.grid
        if not g:
            self.errors.append("no slices")
            return
        depth = len(g[0])
        for x, sl in enumerate(g):
            if len(sl) != depth:
                self.errors.append(f"slice {x} has {len(sl)} columns, slice 0 has {depth}")
            for z, col in enumerate(sl):
                if not col:
                    self.errors.append(f"column ({x}, {z}) is empty (counts as outside the level)")
                prev_top = None
                for k, (b, t, tex, typ) in enumerate(col):
                    where = f"cell ({x}, {z}, {k})"
                    if b < 0 or b >= t:
                        self.errors.append(f"{where}: bottom {b} / top {t}")
                    if prev_top is not None and b < prev_top:
                        self.errors.append(f"{where}: overlaps or is below the cell under it")
                    prev_top = t
                    if tex not in SLOTS:
                        self.errors.append(f"{where}: texture slot {tex} is never loaded")
                    if typ == 1:
                        self.starts.append((x, z, k))
                    elif typ == 2:
                        self.goals.append((x, z, k))
                    elif typ in (3, 4):
                        self.items.append((x, z, k, typ))
                    if typ in (1, 2, 3, 4) and k + 1 < len(col) and col[k + 1][0] < t + 1:
                        self.errors.append(f"{where}: less than one unit of room above it")
        if not self.starts:
            self.errors.append("no start platform")
        if len(self.goals) != 1:
            self.errors.append(f"{len(self.goals)} goal platforms, expected exactly one")
        if self.name.startswith("race") and len(self.starts) < 16:
            self.errors.append(f"race level with {len(self.starts)} starts, needs at least 16")

    def cells(self, x, z):
        if 0 <= x < len(self.grid) and 0 <= z < len(self.grid[x]):
            return self.grid[x][z]
        return None

    def free_levels(self, x, z):
        cells = self.cells(x, z)
        if not cells:
            return [False] * len(LEVELS)
        return [free(cells, y) for y in LEVELS]

    def fly(self):
        """Cheapest routes by estimated fuel over (x, z, altitude step, heading)."""
        fr = {(x, z): self.free_levels(x, z) for x in range(len(self.grid)) for z in range(len(self.grid[x]))}
        self.free_map = fr
        if self.errors:
            return
        goal = self.goals[0]
        at_goal = lambda x, z, yi: (x, z) == goal[:2] and self.lands(goal, LEVELS[yi])
        scale = 0.1 if self.name.startswith("race") else 1.0
        fuels = [(x, z, k) for x, z, k, typ in self.items if typ == 3]
        legs = {}
        for i, f in enumerate(fuels):
            legs[(i, "goal")] = self.leg(f, at_goal, True)
            for j, g in enumerate(fuels):
                if i != j:
                    legs[(i, j)] = self.leg(f, self.at_item(g), True)
        for s in self.starts:
            direct = self.leg(s, at_goal, False)
            if direct == math.inf:
                self.errors.append(f"goal not reachable from start {s}")
                continue
            first = [self.leg(s, self.at_item(f), False) for f in fuels]
            need = minimax_chain(direct, first, legs, len(fuels)) * scale
            if need > 95:
                self.warnings.append(f"start {s}: about {need:.0f} fuel needed between refuels")
            self.route_info = max(getattr(self, "route_info", 0.0), need)
        for x, z, k, typ in self.items:
            top = self.grid[x][z][k][1]
            target = lambda cx, cz, yi, x=x, z=z, top=top: (cx, cz) == (x, z) and LEVELS[yi] <= top + 0.5
            if self.route(self.starts[0], target) is None:
                kind = "fuel" if typ == 3 else "star"
                self.warnings.append(f"{kind} at ({x}, {z}) cannot be reached")

    def leg(self, a, target, from_item):
        path = self.route(a, target, from_item=from_item)
        return math.inf if path is None else path_cost(path)

    def at_item(self, cell):
        top = self.grid[cell[0]][cell[1]][cell[2]][1]
        return lambda x, z, yi: (x, z) == cell[:2] and LEVELS[yi] <= top + 0.5

    def lands(self, cell, y):
        top = self.grid[cell[0]][cell[1]][cell[2]][1]
        return top + 0.1 < y <= top + 0.3 + 1e-9

    def start_state(self, s, from_item=False):
        top = self.grid[s[0]][s[1]][s[2]][1]
        y = top + (0.3 if from_item else 0.35)
        yi = min(range(len(LEVELS)), key=lambda i: abs(LEVELS[i] - y))
        return (s[0], s[1], yi)

    def route(self, start, is_target, from_item=False):
        x0, z0, y0 = self.start_state(start, from_item)
        if y0 >= len(LEVELS) or not self.free_map[(x0, z0)][y0]:
            return None
        # cost: fuel estimate. a straight cell 2.5, a new heading 10, climbing by the
        # taxi's rate (y * 1/80 per 1/30 s, 0.5 fuel each), descending free.
        best = {}
        heap = [(0.0, x0, z0, y0, -1, None)]
        parents = {}
        while heap:
            cost, x, z, yi, d, parent = heapq.heappop(heap)
            key = (x, z, yi, d)
            if key in best:
                continue
            best[key] = cost
            parents[key] = parent
            if is_target(x, z, yi):
                path = []
                k = key
                while k is not None:
                    path.append(k)
                    k = parents[k]
                return path[::-1]
            col = self.free_map[(x, z)]
            for dy in (1, -1):
                ny = yi + dy
                if 0 <= ny < len(LEVELS) and col[ny]:
                    c = 0.5 * math.log(LEVELS[ny] / LEVELS[yi]) / math.log(1 + 1 / 80) if dy > 0 else 0.0
                    heapq.heappush(heap, (cost + max(c, 0.0) + 0.01, x, z, ny, d, key))
            for nd, (dx, dz) in enumerate(DIRS):
                nx, nz = x + dx, z + dz
                ncol = self.free_map.get((nx, nz))
                if ncol is None or not ncol[yi]:
                    continue
                step = 2.5 + (10.0 if nd != d else 0.0)
                heapq.heappush(heap, (cost + step, nx, nz, yi, nd, key))
        return None

    def refuel_plan(self, start, at_goal):
        """Smallest possible 'largest leg' of fuel over chains start -> fuel items -> goal,
        each leg the estimated fuel of the cheapest route between them."""
        fuels = [(x, z, k) for x, z, k, typ in self.items if typ == 3]
        points = [start] + fuels

        def leg(a, target):
            path = self.route(a, target, from_item=a is not start)
            return math.inf if path is None else path_cost(path)

        def at_item(cell):
            top = self.grid[cell[0]][cell[1]][cell[2]][1]
            return lambda x, z, yi: (x, z) == cell[:2] and LEVELS[yi] <= top + 0.5

        to_goal = [leg(p, at_goal) for p in points]
        between = {(i, j): leg(points[i], at_item(points[j]))
                   for i in range(len(points)) for j in range(1, len(points)) if i != j}
        # minimax path over the refuel graph (each fuel item taken once at most: a minimax
        # path never needs to repeat a vertex)
        best = [math.inf] * len(points)
        best[0] = 0.0
        done = set()
        while True:
            cand = [(best[i], i) for i in range(len(points)) if i not in done and best[i] < math.inf]
            if not cand:
                break
            b, i = min(cand)
            done.add(i)
            for j in range(1, len(points)):
                if j not in done and (i, j) in between:
                    best[j] = min(best[j], max(b, between[(i, j)]))
        return min(max(best[i], to_goal[i]) for i in range(len(points)))


def minimax_chain(direct, first, legs, n):
    """Smallest 'largest leg' over chains start -> fuel items -> goal. first[i]: start to
    fuel i; legs[(i, j)]: fuel i to fuel j; legs[(i, 'goal')]: fuel i to the goal."""
    best = list(first)
    done = set()
    while True:
        cand = [(best[i], i) for i in range(n) if i not in done and best[i] < math.inf]
        if not cand:
            break
        b, i = min(cand)
        done.add(i)
        for j in range(n):
            if j not in done and j != i:
                best[j] = min(best[j], max(b, legs[(i, j)]))
    return min([direct] + [max(best[i], legs[(i, "goal")]) for i in range(n)])


def path_cost(path):
    cost, prev = 0.0, None
    for x, z, yi, d in path:
        if prev is not None:
            px, pz, pyi, pd = prev
            if (px, pz) != (x, z):
                cost += 2.5 + (10.0 if d != pd else 0.0)
            elif yi > pyi:
                cost += 0.5 * math.log(LEVELS[yi] / LEVELS[pyi]) / math.log(1 + 1 / 80)
        prev = (x, z, yi, d)
    return cost


def check(path):
    lv = Level(path)
    lv.fly()
    return lv


def main(paths, strict=False):
    """Checks and reports each file; 1 if any has errors (with `strict`, warnings too)."""
    failed = False
    for p in paths:
        lv = check(p)
        status = "ok" if not lv.errors else "FAILED"
        extra = ""
        if not lv.errors and hasattr(lv, "route_info"):
            extra = f", fuel between refuels about {lv.route_info:.0f}"
        print(f"{p}: {status} ({len(lv.grid)}x{len(lv.grid[0]) if lv.grid else 0}, "
              f"{len(lv.starts)} starts, {sum(1 for i in lv.items if i[3] == 3)} fuel, "
              f"{sum(1 for i in lv.items if i[3] == 4)} stars{extra})")
        for e in lv.errors:
            print(f"  error: {e}")
        for w in lv.warnings:
            print(f"  warning: {w}")
        failed = failed or bool(lv.errors) or (strict and bool(lv.warnings))
    return 1 if failed else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    strict = "--strict" in args
    sys.exit(main([a for a in args if a != "--strict"], strict))
