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
