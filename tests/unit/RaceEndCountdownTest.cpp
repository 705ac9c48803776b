// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The countdown between a race's end and its statistics, and the wait for the final wins.
#include <gtest/gtest.h>

#include "flow/RaceEndCountdown.h"

namespace {

// Three seconds whatever the frame rate: fast frames' fractions add up, a long frame
// takes off what it lasted, and the count stops at 0.
TEST(RaceEndCountdown, RealTimeLowersItWithTheFractionsKeptDownToZero)
{
    struct Case {
        const char* name;
        float frameTime;
        int frames;
        int left;
    };
    const Case cases[] = {
        {"250 frames a second for one second", 0.004f, 250, 200},
        {"1000 frames a second for half a second", 0.001f, 500, 250},
        {"one frame of 1.5 s", 1.5f, 1, 150},
        {"frames beyond the end", 0.5f, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRaceEndCountdown countdown;
        ASSERT_EQ(countdown.Hundredths(), CRaceEndCountdown::kStartHundredths);
        for (int frame = 0; frame < c.frames; ++frame) {
            countdown.Lower(c.frameTime);
        }
        // A float sum of many small steps may fall one hundredth short.
        EXPECT_NEAR(countdown.Hundredths(), c.left, 1);
        EXPECT_EQ(countdown.Running(), c.left > 0);
    }
}

TEST(RaceEndCountdown, TheFinalWinsAreAwaitedOnlyWhileConnectedAndAtMostTheLimit)
{
    CRaceEndCountdown countdown;
    EXPECT_FALSE(countdown.AwaitFinalScores(false, false, 0.1f)) << "a server gone sends no more";
    EXPECT_FALSE(countdown.AwaitFinalScores(true, true, 0.1f)) << "they came";
    int frames = 0;
    while (countdown.AwaitFinalScores(true, false, 0.5f)) {
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, static_cast<int>(CRaceEndCountdown::kFinalScoresWaitLimit / 0.5f));

    countdown.SetHundredths(0);
    countdown.Reset();
    EXPECT_EQ(countdown.Hundredths(), CRaceEndCountdown::kStartHundredths);
    EXPECT_TRUE(countdown.AwaitFinalScores(true, false, 0.5f)) << "a new race waits anew";
}

} // namespace
