// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The single-player rules flying the test level: fuel, platforms, goal, items, crashes,
// the fall without fuel, lives, the landing score, and what they report and show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/RulesWorld.h"

namespace {

using gamedata::kFuel;
using gamedata::kGoal;
using gamedata::kStar;
using gamedata::kStart;

// Two lanes along +z, floors from 0 to 1 everywhere: a wall from 1 to 5 across lane
// x = 1 at z = 4, a star in lane x = 3 at z = 4; the start at (2, 0).
std::string LanesLevel()
{
    std::string text;
    for (int x = 0; x < 5; ++x) {
        text += "{\n";
        for (int z = 0; z < 16; ++z) {
            int type = CELL_BLOCK;
            if (x == 3 && z == 4) {
                type = CELL_STAR;
            } else if (x == 2 && z == 0) {
                type = CELL_START;
            }
            text += "(0,1,0," + std::to_string(type) + ");";
            text += x == 1 && z == 4 ? "(1,5,3,0)\n" : "\n";
        }
        text += "}\n";
    }
    return text;
}

// Forward thrust every 1/30 s against the drag: 0.6 units per 1/30 s.
constexpr float kTopSpeed = 1.0f / (333.0f * 0.005f * 1.005f);

// Frames after a hitch; a single flight step of each carries the taxi over a column.
constexpr float kLongFrames[] = {0.1f, 0.2f, 0.5f};

class Rules : public RulesWorld {
protected:
    void SetUp() override { Attach(std::make_unique<CPlayerRules>(Random())); }

    // Flies into the wall east of column (1, 2) and waits until the wreck is gone.
    RuleEvents Crash()
    {
        Place(1.35f, 2.0f, 2.0f);
        return Run(6, 0.5f);
    }

    // The taxi at top speed along +z from (x, y, z0) in the lanes level.
    void FlyLane(float x, float y, float z0)
    {
        dir.Write("lanes.txt", LanesLevel());
        ASSERT_TRUE(world.Load(dir.File("lanes.txt").c_str(), true));
        Place(x, y, z0);
        Local().velocityX = 0.0f;
        Local().velocityZ = kTopSpeed;
    }
};

TEST_F(Rules, FuelIsTestedBeforeThePlatform)
{
    struct Case {
        float fuel;
        bool liftsOff;
    };
    keys.climb = true;
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.fuel);
        world.PlaceAt(kStart.x, kStart.z, kStart.k);
        Local().fuel = c.fuel;
        Local().crashTimer = 3.0f;
        view.Clear();
        const float before = Local().positionY;
        EXPECT_TRUE(Frame().empty());
        if (c.liftsOff) {
            EXPECT_GT(Local().positionY, before);
            EXPECT_EQ(Local().crashTimer, 3.0f);
            EXPECT_EQ(view.Count(RULE_MESSAGE_LANDED), 1) << "the landed message";
        } else {
            EXPECT_LT(Local().positionY, before) << "a dry taxi tumbles down";
            EXPECT_FLOAT_EQ(Local().crashTimer, 3.0f - 0.02f);
            EXPECT_EQ(view.Count(RULE_MESSAGE_LANDED), 0) << "no landed message while falling";
        }
    }
}

TEST_F(Rules, ItemsAreTakenOncePerCellOnePerFrame)
{
    struct Case {
        const char* name;
        gamedata::Cell cell;
        float fuelAfter;
        int scoreAfter;
    };
    for (const Case& c : {Case{"fuel", kFuel, 100.0f, 0}, Case{"star", kStar, 30.0f, 100}}) {
        SCOPED_TRACE(c.name);
        Local().fuel = 30.0f;
        Local().itemScore = 0;
        Place(static_cast<float>(c.cell.x), 1.3f, static_cast<float>(c.cell.z));
        Frame();
        EXPECT_FLOAT_EQ(Local().fuel, c.fuelAfter);
        EXPECT_EQ(Local().itemScore, c.scoreAfter);
        EXPECT_EQ(world.GetCell(c.cell.x, c.cell.z, c.cell.k)->type, CELL_BLOCK) << "the item is gone";
        Local().fuel = 30.0f;
        Place(static_cast<float>(c.cell.x), 1.3f, static_cast<float>(c.cell.z));
        Frame();
        EXPECT_FLOAT_EQ(Local().fuel, 30.0f) << "taken only once";
        EXPECT_EQ(Local().itemScore, c.scoreAfter);
    }
    // Flying too high over an item leaves it.
    ASSERT_TRUE(world.Load(dir.File("level.txt").c_str(), true));
    Place(static_cast<float>(kStar.x), 1.6f, static_cast<float>(kStar.z));
    Frame();
    EXPECT_EQ(world.GetCell(kStar.x, kStar.z, kStar.k)->type, CELL_STAR);
}

TEST_F(Rules, LandingOnTheGoalCompletesTheLevelInThatFrame)
{
    playTime = 10.0f;
    Local().fuel = 50.0f;
    Local().itemScore = 300;
    world.PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    EXPECT_EQ(Frame(), RuleEvents{RULE_LEVEL_COMPLETE});
    EXPECT_FLOAT_EQ(Local().levelTime, 10.0f) << "the play time the display shows in that frame";
    EXPECT_EQ(Local().landingScore, 100 / 10 + 3 * 500 + 50 * 10);
    EXPECT_EQ(view.Count(RULE_MESSAGE_LANDED), 1) << "the landed message in the same frame";
    EXPECT_EQ(Local().itemScore, 300);
}

// The picture has shown the frame before: a forward or climb request it has not seen
// used is dropped, and the engine glow it showed goes out; a descent request stays.
TEST_F(Rules, AStepDropsWhatThePictureHasShown)
{
    struct Case {
        const char* name;
        bool forward, up, down;
        float dy;
    };
    for (const Case& c : {Case{"forward", true, false, false, 0.0f}, Case{"climb", false, true, false, 0.0f},
                          Case{"descend", false, false, true, -2.0f * 0.6f / 80.0f}}) {
        SCOPED_TRACE(c.name);
        Place(3.0f, 2.0f, 3.0f);
        Local().velocityX = Local().velocityZ = 0.0f;
        Local().thrustForward = c.forward;
        Local().thrustUp = c.up;
        Local().thrustDown = c.down;
        Local().engineGlow = true;
        Frame();
        EXPECT_FALSE(Local().engineGlow);
        EXPECT_EQ(Local().velocityZ, 0.0f);
        EXPECT_FLOAT_EQ(Local().positionY, 2.0f + c.dy);
    }
}

TEST_F(Rules, CrashRespawnsInTheCrashCellFacingPlusZWithFullFuel)
{
    Local().fuel = 40.0f;
    Place(1.35f, 2.0f, 2.0f);
    Frame();
    EXPECT_LT(Local().explodeTimer, 3.0f) << "the wall east of the taxi";
    EXPECT_EQ(Local().lives, 3);
    EXPECT_TRUE(Crash().empty());
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionX, 1.0f);
    EXPECT_FLOAT_EQ(Local().positionZ, 2.0f);
    EXPECT_FLOAT_EQ(Local().positionY, 1.2f) << "on the floor of the crash cell";
    EXPECT_FLOAT_EQ(Local().heading, 90.0f);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(Local().explodeTimer, 3.0f);
    EXPECT_EQ(Local().crashTimer, 3.0f);
}

// The cloud runs in every frame of the explosion, for that frame's time, and the new
// life's look starts afresh once.
TEST_F(Rules, TheWreckIsShownFrameByFrameAndTheNewLifeOnce)
{
    Place(1.35f, 2.0f, 2.0f);
    Frame();
    Run(1, 1.0f);
    Run(1, 1.5f);
    EXPECT_EQ(view.newLives, 0);
    Run(1, 0.5f);
    ASSERT_EQ(view.explosions.size(), 4u);
    const float times[] = {0.02f, 1.0f, 1.5f, 0.5f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(view.explosions[i].id, Local().id);
        EXPECT_EQ(view.explosions[i].frameTime, times[i]);
    }
    EXPECT_EQ(view.newLives, 1);
    EXPECT_EQ(Local().lives, 2);
}

TEST_F(Rules, FourthLossEndsTheGame)
{
    for (int loss = 1; loss <= 3; ++loss) {
        EXPECT_TRUE(Crash().empty());
        EXPECT_EQ(Local().lives, 3 - loss);
    }
    EXPECT_EQ(Crash(), RuleEvents{RULE_GAME_OVER});
    EXPECT_EQ(Local().lives, -1);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Local().lives, -1) << "a game that is over loses nothing more";
}

TEST_F(Rules, FallWithoutFuelEndsInANewLifeOnTheFloorBelow)
{
    Place(1.0f, 2.0f, 2.0f);
    Local().fuel = 0.0f;
    Run(1, 0.5f);
    EXPECT_EQ(draws, 3) << "a frame of tumbling draws three numbers from the rules' source";
    int frames = 1;
    while (Local().lives == 3 && frames < 10) {
        Run(1, 0.5f);
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "three seconds of falling";
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionY, 1.2f);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(Local().explodeTimer, 3.0f) << "hitting the floor while falling exploded it";
}

TEST_F(Rules, CrashOutsideTheGridRespawnsOnTheStart)
{
    Place(-3.0f, 2.0f, 2.0f);
    Run(6, 0.5f);
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(kStart.x));
    EXPECT_FLOAT_EQ(Local().positionZ, static_cast<float>(kStart.z));
    EXPECT_EQ(Local().explodeTimer, 3.0f) << "the new life starts whole, not as a wreck";
}

// However long the frame, the taxi meets the wall across its way and crashes short of it.
TEST_F(Rules, ALongFrameAtTopSpeedCrashesIntoTheWallNotBeyond)
{
    for (const float frame : kLongFrames) {
        SCOPED_TRACE(frame);
        FlyLane(1.0f, 2.0f, 3.1f);
        Local().explodeTimer = 3.0f;
        Run(1, frame);
        EXPECT_LT(Local().explodeTimer, 3.0f) << "the crash in this frame";
        EXPECT_LT(Local().positionZ, 4.5f) << "not beyond the wall";
    }
}

TEST_F(Rules, ALongFrameTakesTheItemInItsPath)
{
    for (const float frame : kLongFrames) {
        SCOPED_TRACE(frame);
        FlyLane(3.0f, 1.3f, 3.1f);
        Local().itemScore = 0;
        Run(1, frame);
        EXPECT_EQ(Local().itemScore, 100);
        EXPECT_GT(Local().positionZ, 4.5f) << "flying on past it";
    }
}

TEST_F(Rules, OnlyTheLocalPlayerIsFound)
{
    EXPECT_EQ(rules->GetPlayerState(-1), &Local());
    EXPECT_EQ(rules->GetPlayerState(0), &Local());
    EXPECT_EQ(rules->GetPlayerState(5), nullptr);
    EXPECT_STREQ(Local().name, "Local Player");
}

TEST(LandingScore, FromTimeLivesAndFuel)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float time;
        int lives;
        float fuel;
        int32_t score;
    };
    const Case cases[] = {
        {10.0f, 3, 50.0f, 2010},          {8.0f, 0, 0.5f, 17}, // 12.5 + 5 truncated
        {0.5f, -1, 0.0f, -300},                                // a lost game scores below zero: never stored
        {0.0f, 3, 100.0f, INT32_MIN},                          // no time taken
        {1.0e-30f, 3, 100.0f, INT32_MIN}, {10.0f, 3, kInf, INT32_MIN}, {10.0f, 3, std::nanf(""), INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(CPlayerRules::LandingScore(c.time, c.lives, c.fuel), c.score);
    }
}

} // namespace
