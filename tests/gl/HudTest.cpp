// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The head-up display as drawn from the game's values: the bars where they are drawn and
// the lines that show whatever the ghost flag. The values themselves: unit/HudValuesTest.
#include <gtest/gtest.h>

#include "support/GameWorld.h"

namespace {

using Hud = GameWorld;

TEST_F(Hud, FuelBarAndHeightGaugeAreDrawnToTheirValues)
{
    StartLevel();
    struct Case {
        float fuel;
        float height;
    };
    // Two cases: a full tank at height 3, and an empty tank at height 0.5, which is below the
    // gauge's first step at height 1.
    for (const Case& c : {Case{100.0f, 3.0f}, Case{0.0f, 0.5f}}) {
        SCOPED_TRACE(c.fuel);
        Local().fuel = c.fuel;
        Local().positionY = c.height;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game->DrawHud();
        Screenshot(c.fuel > 0.0f ? "hud-full" : "hud-empty");
        // These are fixed probe points: (175, 24) is the right end of the fuel bar's frame, (786,
        // 50) is low in the height gauge, and (786, 66) is above the fill for height 3.
        const Rgb fuelEnd = Pixel(175, 24);
        const Rgb gaugeLow = Pixel(786, 50);
        if (c.fuel > 0.0f) {
            EXPECT_GT(fuelEnd[1], 200) << "a full bar reaches the frame's right end";
            EXPECT_LT(fuelEnd[0], 30) << "in pure green";
            EXPECT_GT(gaugeLow[1], 200) << "height 3 fills the gauge up to 60";
        } else {
            EXPECT_LT(fuelEnd[1], 30) << "an empty tank draws no bar";
            EXPECT_LT(gaugeLow[1], 30) << "below height 1 the gauge is empty";
        }
        EXPECT_LT(Pixel(786, 66)[1], 30) << "above its value the gauge is empty";
    }
}

TEST_F(Hud, ARefillFillsTheFuelBarWithAGlowThatFades)
{
    StartLevel();
    // Each call sets the tank and draws one HUD frame, and successive calls are successive frames,
    // so the bar and the glow can change between calls even when the fuel stays the same.
    const auto drawn = [this](float fuel) {
        Local().fuel = fuel;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game->DrawHud();
    };
    const auto glowing = [] {
        // Left of the bar's green frame, where a line may land on either side of x = 76.
        for (int x = 75; x <= 77; ++x) {
            const Rgb halo = Pixel(x, 24);
            // A halo pixel counts when both red and green exceed 150, a bright tone that the pure
            // green frame never gives.
            if (halo[0] > 150 && halo[1] > 150) {
                return true;
            }
        }
        return false;
    };
    drawn(10.0f);
    EXPECT_FALSE(glowing()) << "no glow without a refill";
    // The jump from 10 to 100 between two frames is the refill that the display reacts to.
    drawn(100.0f); // a fuel item taken
    Screenshot("hud-refill");
    EXPECT_TRUE(glowing()) << "the refill glows";
    // On the first frame after the jump, x = 170, just short of the full end at 175, is still
    // dark, so the drawn bar lags behind the value.
    EXPECT_LT(Pixel(170, 24)[1], 30) << "the bar fills up, it does not jump";
    // Sixty more frames at full fuel let the bar catch up and the glow die out.
    for (int frame = 0; frame < 60; ++frame) {
        drawn(100.0f);
    }
    EXPECT_GT(Pixel(175, 24)[1], 150) << "full after a while";
    EXPECT_FALSE(glowing()) << "and the glow gone";
}

TEST_F(Hud, ScoreLivesAndLevelAreShownWhateverTheGhostFlag)
{
    StartLevel();
    Local().ghost = true;
    // A full tank rules out an empty bar as the reason for a dark (175, 24), so only the ghost
    // flag can hide it.
    Local().fuel = 100.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->DrawHud();
    EXPECT_LT(Pixel(175, 24)[1], 30) << "a ghost has no fuel bar";
    // Counts pixels with red above 128 in a box 90 wide and 14 tall, starting two rows below the
    // given bottom; more than 20 means some text was drawn there.
    const auto lit = [](int left, int bottom) {
        int count = 0;
        for (int x = left; x < left + 90; ++x) {
            for (int y = bottom - 2; y < bottom + 12; ++y) {
                count += Pixel(x, y)[0] > 128 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(lit(670, 20), 20) << "the score line";
    EXPECT_GT(lit(670, 570), 20) << "the lives line";
    EXPECT_GT(lit(20, 570), 20) << "the level line";
}

// What the game hands the display each frame: the local record, the level, the clocks.
TEST_F(Hud, TheGameHandsInTheRecordTheLevelAndTheClocks)
{
    StartLevel();
    PlayerState& s = Local();
    s.fuel = 42.5f;
    s.damage = 7.0f;
    s.positionY = 2.5f;
    s.lives = 1;
    s.itemScore = 300;
    s.ghost = true;
    game->SetPlayTime(61.0f);
    CTimer::Get()->frameTime = 0.04f;

    // Every record field set above must come through unchanged, including 61 s of play time and a
    // 0.04 s frame time.
    const HudValues values = game->CollectHudValues();
    EXPECT_TRUE(values.hasPlayer);
    EXPECT_FALSE(values.race);
    EXPECT_EQ(values.levelNumber, 1);
    EXPECT_EQ(values.fuel, 42.5f);
    EXPECT_EQ(values.damage, 7.0f);
    EXPECT_EQ(values.altitude, 2.5f);
    EXPECT_EQ(values.lives, 1);
    EXPECT_EQ(values.itemScore, 300);
    EXPECT_TRUE(values.ghost);
    EXPECT_EQ(values.playTime, 61.0f);
    EXPECT_EQ(values.frameTime, 0.04f);
    // With race false, the ranking is empty and the own id stays 0.
    EXPECT_TRUE(values.ranking.empty());
    EXPECT_EQ(values.ownId, 0);
}

} // namespace
