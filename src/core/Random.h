// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's one random generator: integers 0..32767 (15 bits), seeded once at start-up
// by CFramework::Init. Tests seed it themselves to get repeatable draws.
// Threading: the C library generator underneath is locked by the C library; the order of
// draws is only meaningful on the main thread.
#pragma once

#include <functional>

int GameRandom();
void SeedGameRandom(unsigned seed);

// Where the rules take their random numbers from, in the same range: the game hands them
// GameRandom, a test a script of its own.
using RandomSource = std::function<int()>;
