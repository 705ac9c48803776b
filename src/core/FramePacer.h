// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps the main loop from drawing faster than a given rate by waiting out the rest of
// each frame. The game's clock is untouched: frame time still comes from CTimer.
//
//   CFramePacer pacer;
//   while (Pass()) {
//       pacer.Wait(std::chrono::milliseconds(4)); // at most 250 frames a second
//   }
//
// Threading: one thread (the main loop's).
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

class CFramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // When the next frame may begin: one period after this one began, or at once when this
    // one took longer. A late frame is not made up for by rushing the ones after it.
    static Clock::time_point NextStart(Clock::time_point start, Clock::time_point now, Clock::duration period)
    {
        return std::max(start + period, now);
    }

    void Wait(Clock::duration period)
    {
        start = NextStart(start, Clock::now(), period);
        std::this_thread::sleep_until(start);
    }

private:
    Clock::time_point start = Clock::now();
};
