// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// When the main loop may start its next frame.
#include <gtest/gtest.h>

#include <chrono>

#include "core/FramePacer.h"

namespace {

using namespace std::chrono_literals;
using Clock = CFramePacer::Clock;

TEST(FramePacer, NextFrameStartsOnePeriodAfterThisOneOrAtOnceWhenLate)
{
    struct Case {
        const char* what;
        Clock::duration frameTook;
        Clock::duration period;
        Clock::duration expected; // from this frame's start
    };
    const Case cases[] = {
        {"a quick frame waits out the rest", 5ms, 16ms, 16ms},
        {"a frame of exactly the period goes on at once", 4ms, 4ms, 4ms},
        {"a slow frame goes on at once", 30ms, 16ms, 30ms},
        {"a frame that took no time waits the whole period", 0ms, 4ms, 4ms},
    };
    const Clock::time_point start{1h};
    for (const Case& c : cases) {
        EXPECT_EQ(CFramePacer::NextStart(start, start + c.frameTook, c.period), start + c.expected) << c.what;
    }
}

} // namespace
