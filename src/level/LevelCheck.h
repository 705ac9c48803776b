// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the level check tool reports about a level file: its size, starts, goal and
// items, what looks wrong in it, and whether the goal can be reached by flying.
// Reads with the game's own reader and judges flight with the game's own collision
// queries, so the answer is what the game would do. No window needed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "level/LevelReader.h"

struct LevelCheckResult {
    std::string file;
    bool ok = false; // read, with at least one start and a goal
    int slices = 0;
    std::vector<int> columns; // per slice
    int cells = 0;
    std::vector<CellRef> starts;
    std::optional<CellRef> goal;
    int fuel = 0;
    int stars = 0;
    std::vector<std::string> warnings;
    bool reachable = false; // from every start
};

LevelCheckResult CheckLevelFile(const std::string& path);
// Judges contents already read; `notes` are the reader's notes for them.
LevelCheckResult CheckLevel(const LevelFile& level, const std::vector<LevelReadNote>& notes);

// Whether a taxi taking off from `start` can fly to `goal` and land on it: a path of
// neighbouring columns through altitudes the taxi can hold without touching anything.
bool CanFlyToGoal(const LevelGrid& grid, const CellRef& start, const CellRef& goal);

// Per column of the grid, slice by slice (column z of slice x at the sum of the earlier
// slices' sizes plus z), the fewest columns a taxi crosses from there to land on `goal`
// through the same flight graph; -1 where it cannot get there. The taxi may be at any
// altitude it can hold in the flight band.
std::vector<int> FlightDistancesToGoal(const LevelGrid& grid, const CellRef& goal);

// One JSON object on one line (no line end).
std::string LevelCheckJson(const LevelCheckResult& result);
// A few readable lines, each ending in a line end.
std::string LevelCheckText(const LevelCheckResult& result);
