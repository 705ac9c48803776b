// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Timer.h"

#include <SDL.h>

// last starts at the creation time, so the first frameTime measures from construction, not from
// zero.
CTimer::CTimer() : last(static_cast<float>(SDL_GetTicks() / 1000.0)) { }

void CTimer::Update()
{
    UpdateTo(SDL_GetTicks());
}

void CTimer::UpdateTo(uint32_t ticks)
{
    // Milliseconds become seconds: a reading of 1500 gives 1.5, and frameTime is the gap to the
    // previous reading.
    const float t = static_cast<float>(ticks / 1000.0);
    frameTime = t - last;
    now = t;
    last = t;
}
