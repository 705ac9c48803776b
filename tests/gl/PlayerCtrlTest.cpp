// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local player's controller in the game: the screens the game shows for what the
// rules report, the messages and the low-fuel warning on the display, the game's frame
// around the rules, and drawing one player. The rules themselves are tested without a
// window (tests/unit/PlayerRulesTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/GameWorld.h"

namespace {

using gamedata::kGoal;

class Controller : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        StartLevel();
    }

    // Flies into the wall east of column (1, 2) and waits until the wreck is gone.
    void Crash()
    {
        Place(1.35f, 2.0f, 2.0f);
        CTimer::Get()->frameTime = 0.5f;
        for (int frame = 0; frame < 6; ++frame) {
            Step();
        }
        CTimer::Get()->frameTime = 0.02f;
    }

    float Blink() const { return game->GetHud()->blinkTime; }
};

// The score is taken with the play time the display shows in that frame; the landed
// message reaches the display with the frame's time.
TEST_F(Controller, LandingOnTheGoalShowsTheLevelCompleteScreenFromThatFrame)
{
    game->SetPlayTime(10.0f);
    Local().fuel = 50.0f;
    game->GetHud()->blinkTime = 0.0f;
    Level().PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    Step();
    EXPECT_EQ(game->Screen().state, STATE_LEVEL_COMPLETE);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_FLOAT_EQ(Local().levelTime, 10.0f);
    EXPECT_EQ(Local().landingScore, 100 / 10 + 3 * 500 + 50 * 10);
    EXPECT_EQ(Blink(), 0.02f) << "the landed message in the same frame";
}

TEST_F(Controller, TheFourthLossShowsTheGameOverScreen)
{
    for (int loss = 1; loss <= 3; ++loss) {
        Crash();
        EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    }
    Crash();
    EXPECT_EQ(Local().lives, -1);
    EXPECT_EQ(game->Screen().state, STATE_GAME_OVER);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
}

TEST_F(Controller, LowFuelWarningFromTwentyDown)
{
    struct Case {
        float fuel;
        bool warned;
    };
    for (const Case& c : {Case{20.0f, true}, Case{20.01f, false}, Case{0.0f, true}, Case{100.0f, false}}) {
        SCOPED_TRACE(c.fuel);
        Local().fuel = c.fuel;
        game->GetHud()->blinkTime = 0.0f;
        Level().Update(0.02f);
        Player().Draw(false);
        EXPECT_EQ(Blink(), c.warned ? 0.02f : 0.0f);
    }
}

// A falling or exploding taxi says on the display what it leaves; a flying one says nothing.
TEST_F(Controller, ALostTaxiShowsItsMessageWhileItFallsOrExplodes)
{
    struct Case {
        const char* name;
        float explodeTimer;
        float crashTimer;
        bool shown;
    };
    const float whole = CPlayerRules::kCrashSeconds;
    const Case cases[] = {
        {"flying", whole, whole, false},
        {"exploding", 1.0f, whole, true},
        {"falling with an empty tank", whole, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Local().explodeTimer = c.explodeTimer;
        Local().crashTimer = c.crashTimer;
        game->GetHud()->blinkTime = 0.0f;
        Level().Update(0.02f);
        Player().Draw(false);
        EXPECT_EQ(Blink(), c.shown ? 0.02f : 0.0f);
    }
}

// However long the frame, the play clock takes it once and the frame clock is left as
// it was (the rules' flight steps run on a clock of their own).
TEST_F(Controller, ALongFrameIsCountedOnceOnThePlayClock)
{
    for (const float frame : {0.1f, 0.2f, 0.5f}) {
        SCOPED_TRACE(frame);
        Place(3.0f, 2.0f, 2.0f);
        Local().velocityZ = 1.0f / (333.0f * 0.005f * 1.005f);
        const float clock = game->GetPlayTime();
        CTimer::Get()->frameTime = frame;
        game->Frame();
        EXPECT_EQ(CTimer::Get()->frameTime, frame);
        EXPECT_EQ(game->GetPlayTime(), clock + frame);
        CTimer::Get()->frameTime = 0.02f;
    }
}

// Drawing only looks: frames drawn and steps without the picture leave the same world,
// random draws of the explosion cloud included.
TEST_F(Controller, AFrameAndAStepWithoutThePictureLeaveTheSameWorld)
{
    const auto fly = [this](bool drawn) {
        game->EndGame();
        SeedGameRandom(11); // the new taxi's explosion cloud starts from it too
        StartLevel();
        Hold(SDLK_UP, true);
        Place(1.0f, 2.0f, 4.5f); // off the level's end ahead
        std::vector<std::array<float, 7>> frames;
        for (int frame = 0; frame < 200; ++frame) {
            if (drawn) {
                game->Frame();
            } else {
                Step();
            }
            const PlayerState& s = Local();
            frames.push_back({s.positionX, s.positionY, s.positionZ, s.explodeTimer, static_cast<float>(s.lives),
                              Level().cameraDistance, game->GetPlayTime()});
        }
        frames.push_back({static_cast<float>(GameRandom())});
        return frames;
    };
    const auto drawn = fly(true);
    EXPECT_EQ(drawn, fly(false));
    const bool crashed = std::any_of(drawn.begin(), drawn.end(), [](const auto& f) { return f[3] < 3.0f; });
    EXPECT_TRUE(crashed) << "the flight ends in a crash with its cloud";
}

TEST_F(Controller, TheDrawingTaxiIsBoundByIdAndAMissingPlayerDrawsNothing)
{
    CTaxi* taxi = Player().GetTaxi(-1);
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(Player().GetTaxi(5), nullptr);
    EXPECT_EQ(taxi->state, &Local());
    Player().DrawPlayer(5, true, true); // draws nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
