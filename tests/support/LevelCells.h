// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding cells in a loaded level, for tests that place the taxi by what a level holds.
// Needs no window.
#pragma once

#include <optional>

#include "level/LevelWorld.h"

// The first cell of a type (start, goal, fuel, star...) in grid order.
inline std::optional<CellRef> FindCell(const CLevelWorld& level, int type)
{
    for (int x = 0; x < static_cast<int>(level.grid.size()); ++x) {
        for (int z = 0; z < static_cast<int>(level.grid[x].size()); ++z) {
            for (int k = 0; k < static_cast<int>(level.grid[x][z].size()); ++k) {
                if (level.grid[x][z][k].type == type) {
                    return CellRef{x, z, k};
                }
            }
        }
    }
    return std::nullopt;
}
