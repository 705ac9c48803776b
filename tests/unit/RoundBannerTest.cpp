// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "view/RoundBanner.h"

namespace {

TEST(RoundBanner, SaysWhoWonWhichRoundAndInWhatTime)
{
    struct Case {
        const char* name;
        int round;
        std::optional<std::string> winner;
        bool own;
        float seconds;
        const char* headline;
        const char* detail;
    };
    const Case cases[] = {
        {"a rival", 2, "PILOT7", false, 23.44f, "PILOT7 gewinnt Runde 2!", "Zeit: 23,4 Sekunden"},
        {"the own win", 1, "ICH", true, 9.96f, "Du gewinnst Runde 1!", "Zeit: 10,0 Sekunden"},
        {"all went out", 3, std::nullopt, false, 40.0f, "Runde 3: kein Sieger", ""},
        {"own flag without a winner", 3, std::nullopt, true, 40.0f, "Runde 3: kein Sieger", ""},
        {"time unknown", 4, "PILOT2", false, -1.0f, "PILOT2 gewinnt Runde 4!", ""},
        {"under a second", 1, "PILOT2", false, 0.04f, "PILOT2 gewinnt Runde 1!", "Zeit: 0,0 Sekunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRoundBanner banner;
        banner.Announce(c.round, c.winner, c.own, c.seconds);
        EXPECT_EQ(banner.Headline(), c.headline);
        EXPECT_EQ(banner.Detail(), c.detail);
        // The own-win mark needs both the own flag and a winner, so the case "own flag without a
        // winner" expects false here.
        EXPECT_EQ(banner.OwnWin(), c.own && c.winner.has_value());
        EXPECT_TRUE(banner.Showing());
    }
}

// Thirty frames of 0.1f add up to roughly 3 s, and float sums need not land exactly on 3.0. For
// that reason the checks sit at 29 frames (2.9 s) and 31 frames (3.1 s), clear of the boundary.
TEST(RoundBanner, ShowsForThreeSecondsOfFramesAndANewRoundStartsItAfresh)
{
    CRoundBanner banner;
    EXPECT_FALSE(banner.Showing()) << "nothing before a round has ended";
    banner.Announce(1, "PILOT2", false, 12.0f);
    for (int frame = 0; frame < 29; ++frame) {
        banner.Update(0.1f);
    }
    EXPECT_TRUE(banner.Showing()) << "2.9 s";
    banner.Update(0.1f);
    banner.Update(0.1f);
    EXPECT_FALSE(banner.Showing()) << "3.1 s";
    // A negative step must not add time back to a banner that has already run out.
    banner.Update(-5.0f);
    EXPECT_FALSE(banner.Showing()) << "a clock that goes back brings nothing back";

    // A new Announce restarts the countdown at the full kShowSeconds and clears the previous
    // round's detail, even on a hidden banner.
    banner.Announce(2, std::nullopt, false, 0.0f);
    EXPECT_FLOAT_EQ(banner.Left(), CRoundBanner::kShowSeconds);
    EXPECT_EQ(banner.Headline(), "Runde 2: kein Sieger");
    EXPECT_EQ(banner.Detail(), "") << "the last round's time is gone";
}

} // namespace
