// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Random.h"

#include <cstdlib>

int GameRandom()
{
    // Every caller expects the 15-bit range whatever the platform's RAND_MAX is.
    return std::rand() & 0x7FFF;
}

void SeedGameRandom(unsigned seed)
{
    std::srand(seed);
}
