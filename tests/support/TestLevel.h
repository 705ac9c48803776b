// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The small level the game's tests fly in, and where the single-player levels of a test
// Data folder lie. Needs no window.
#pragma once

#include <string>

namespace gamedata {

// x = 0..4 (slices), z = 0..6 (rows); floors from 0 to 1 everywhere.
//   start (1, 1)   wall from 1 to 5 at (2, 2)   fuel (1, 4)   star (3, 4)   goal (3, 6)
inline const char* const kLevel =
    "// the test level\n"
    "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n"
    "{\n(0,1,0,0);\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,3);\n(0,1,0,0);\n(0,1,0,0);\n}\n"
    "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);(1,5,3,0)\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n"
    "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,4);\n(0,1,0,0);\n(0,1,0,2);\n}\n"
    "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n";

struct Cell {
    int x, z, k;
};
inline constexpr Cell kStart{1, 1, 0};
inline constexpr Cell kWall{2, 2, 1};
inline constexpr Cell kFuel{1, 4, 0};
inline constexpr Cell kStar{3, 4, 0};
inline constexpr Cell kGoal{3, 6, 0};

inline std::string LevelPath(int number)
{
    return "Data/Levels/taxi/taxi" + std::to_string(number) + ".txt";
}

} // namespace gamedata
