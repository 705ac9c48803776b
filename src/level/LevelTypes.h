// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level grid's records, shared by the reader, the game's level and the check tool.
#pragma once

#include <cstdint>
#include <vector>

// One box of a column. The file gives (bottom, top, texture, type); type precedes
// texture in memory.
struct LevelCell {
    int32_t bottom = 0;
    int32_t top = 0;
    int32_t type = 0;
    int32_t texture = 0;
};

enum ECellType : int32_t {
    CELL_BLOCK = 0,
    CELL_START = 1,
    CELL_GOAL = 2,
    CELL_FUEL = 3,
    CELL_STAR = 4,
};

// What a collision test met. The side kinds name the side of the taxi the obstacle is on;
// a diagonal contact gives its x side as the kind and its z side as the second kind.
enum ECollision : int32_t {
    COLLISION_NONE = 0,
    COLLISION_OUTSIDE = 1, // the taxi's column lies outside the grid
    COLLISION_CEILING = 2, // the cell above the taxi's floor
    COLLISION_FLOOR = 3,   // the taxi's own floor
    COLLISION_MINUS_X = 4, // a wall or another taxi on the -x side
    COLLISION_PLUS_X = 5,
    COLLISION_MINUS_Z = 6,
    COLLISION_PLUS_Z = 7,
};

// Grid coordinates of a column and the index of a cell in its stack.
struct CellRef {
    int32_t x = 0;
    int32_t z = 0;
    int32_t k = 0;

    bool operator==(const CellRef&) const = default;
};

using LevelColumn = std::vector<LevelCell>;
using LevelSlice = std::vector<LevelColumn>;
// grid[x][z][k]; slices and columns may differ in length.
using LevelGrid = std::vector<LevelSlice>;
