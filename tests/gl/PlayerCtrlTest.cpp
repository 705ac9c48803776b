// The local player's controller flying the test level: fuel, platforms, goal, items,
// crashes, the fall without fuel, lives and the landing score.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/GameWorld.h"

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

    // The taxi at top speed along +z from (x, y, z0) in the lanes level.
    void FlyLane(float x, float y, float z0)
    {
        ASSERT_TRUE(Level().Load("lanes.txt", true));
        Place(x, y, z0);
        Local().velocityX = 0.0f;
        Local().velocityZ = kTopSpeed;
    }
};

TEST_F(Controller, FuelIsTestedBeforeThePlatform)
{
    struct Case {
        float fuel;
        bool liftsOff;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.fuel);
        Level().PlaceAt(kStart.x, kStart.z, kStart.k);
        Local().fuel = c.fuel;
        Local().crashTimer = 3.0f;
        game->GetHud()->blinkTime = 0.0f;
        Hold(SDLK_SPACE, true);
        const float before = Local().positionY;
        Step();
        if (c.liftsOff) {
            EXPECT_GT(Local().positionY, before);
            EXPECT_EQ(Local().crashTimer, 3.0f);
            EXPECT_GT(Blink(), 0.0f) << "the landed message";
        } else {
            EXPECT_LT(Local().positionY, before) << "a dry taxi tumbles down";
            EXPECT_FLOAT_EQ(Local().crashTimer, 3.0f - 0.02f);
            EXPECT_EQ(Blink(), 0.0f) << "no landed message while falling";
        }
    }
}

TEST_F(Controller, ItemsAreTakenOncePerCellOnePerFrame)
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
        Step();
        EXPECT_FLOAT_EQ(Local().fuel, c.fuelAfter);
        EXPECT_EQ(Local().itemScore, c.scoreAfter);
        EXPECT_EQ(Level().GetCell(c.cell.x, c.cell.z, c.cell.k)->type, CELL_BLOCK) << "the item is gone";
        Local().fuel = 30.0f;
        Place(static_cast<float>(c.cell.x), 1.3f, static_cast<float>(c.cell.z));
        Step();
        EXPECT_FLOAT_EQ(Local().fuel, 30.0f) << "taken only once";
        EXPECT_EQ(Local().itemScore, c.scoreAfter);
    }
    // Flying too high over an item leaves it.
    ASSERT_TRUE(Level().Load(gamedata::LevelPath(1).c_str(), true));
    Place(static_cast<float>(kStar.x), 1.6f, static_cast<float>(kStar.z));
    Step();
    EXPECT_EQ(Level().GetCell(kStar.x, kStar.z, kStar.k)->type, CELL_STAR);
}

TEST_F(Controller, LandingOnTheGoalCompletesTheLevelInThatFrame)
{
    game->SetPlayTime(10.0f);
    Local().fuel = 50.0f;
    Local().itemScore = 300;
    Level().PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    Step();
    EXPECT_EQ(game->Screen().state, STATE_LEVEL_COMPLETE);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_FLOAT_EQ(Local().levelTime, 10.0f);
    EXPECT_EQ(Local().landingScore, 100 / 10 + 3 * 500 + 50 * 10);
    EXPECT_GT(Blink(), 0.0f) << "the landed message in the same frame";
    EXPECT_EQ(Local().itemScore, 300);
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
        Level().Update();
        Player().Draw(false);
        EXPECT_EQ(Blink(), c.warned ? 0.02f : 0.0f);
    }
}

TEST_F(Controller, CrashRespawnsInTheCrashCellFacingPlusZWithFullFuel)
{
    Local().fuel = 40.0f;
    Place(1.35f, 2.0f, 2.0f);
    Step();
    EXPECT_LT(Local().explodeTimer, 3.0f) << "the wall east of the taxi";
    EXPECT_EQ(Local().lives, 3);
    Crash();
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionX, 1.0f);
    EXPECT_FLOAT_EQ(Local().positionZ, 2.0f);
    EXPECT_FLOAT_EQ(Local().positionY, 1.2f) << "on the floor of the crash cell";
    EXPECT_FLOAT_EQ(Local().heading, 90.0f);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(Local().explodeTimer, 3.0f);
    EXPECT_EQ(Local().crashTimer, 3.0f);
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
}

TEST_F(Controller, FourthLossEndsTheGame)
{
    for (int loss = 1; loss <= 3; ++loss) {
        Crash();
        EXPECT_EQ(Local().lives, 3 - loss);
        EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    }
    Crash();
    EXPECT_EQ(Local().lives, -1);
    EXPECT_EQ(game->Screen().state, STATE_GAME_OVER);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    Step();
    EXPECT_EQ(Local().lives, -1) << "a game that is over loses nothing more";
}

TEST_F(Controller, FallWithoutFuelEndsInANewLifeOnTheFloorBelow)
{
    Place(1.0f, 2.0f, 2.0f);
    Local().fuel = 0.0f;
    CTimer::Get()->frameTime = 0.5f;
    int frames = 0;
    while (Local().lives == 3 && frames < 10) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "three seconds of falling";
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionY, 1.2f);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(Local().explodeTimer, 3.0f) << "hitting the floor while falling exploded it";
}

TEST_F(Controller, CrashOutsideTheGridRespawnsOnTheStart)
{
    Place(-3.0f, 2.0f, 2.0f);
    CTimer::Get()->frameTime = 0.5f;
    for (int frame = 0; frame < 6; ++frame) {
        Step();
    }
    EXPECT_EQ(Local().lives, 2);
    EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(kStart.x));
    EXPECT_FLOAT_EQ(Local().positionZ, static_cast<float>(kStart.z));
    EXPECT_EQ(Local().explodeTimer, 3.0f) << "the new life starts whole, not as a wreck";
}

// However long the frame, the taxi meets the wall across its way and crashes short of
// it; the play clock takes the frame once.
TEST_F(Controller, ALongFrameAtTopSpeedCrashesIntoTheWallNotBeyond)
{
    dir.Write("lanes.txt", LanesLevel());
    for (const float frame : kLongFrames) {
        SCOPED_TRACE(frame);
        FlyLane(1.0f, 2.0f, 3.1f);
        Local().explodeTimer = 3.0f;
        const float clock = game->GetPlayTime();
        CTimer::Get()->frameTime = frame;
        game->Frame();
        EXPECT_LT(Local().explodeTimer, 3.0f) << "the crash in this frame";
        EXPECT_LT(Local().positionZ, 4.5f) << "not beyond the wall";
        EXPECT_EQ(CTimer::Get()->frameTime, frame);
        EXPECT_EQ(game->GetPlayTime(), clock + frame);
        CTimer::Get()->frameTime = 0.02f;
    }
}

TEST_F(Controller, ALongFrameTakesTheItemInItsPath)
{
    dir.Write("lanes.txt", LanesLevel());
    for (const float frame : kLongFrames) {
        SCOPED_TRACE(frame);
        FlyLane(3.0f, 1.3f, 3.1f);
        Local().itemScore = 0;
        CTimer::Get()->frameTime = frame;
        Step();
        CTimer::Get()->frameTime = 0.02f;
        EXPECT_EQ(Local().itemScore, 100);
        EXPECT_GT(Local().positionZ, 4.5f) << "flying on past it";
    }
}

TEST_F(Controller, PlayersAreFoundByIdAndTheTaxiStaysBoundOtherwise)
{
    EXPECT_EQ(Player().GetPlayerState(-1), &Local());
    EXPECT_EQ(Player().GetPlayerState(0), &Local());
    EXPECT_EQ(Player().GetPlayerState(5), nullptr);
    CTaxi* taxi = Player().GetTaxi(-1);
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(Player().GetTaxi(5), nullptr);
    EXPECT_EQ(taxi->state, &Local());
    Player().DrawPlayer(5, true, true); // draws nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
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
        EXPECT_EQ(CPlayerCtrl::LandingScore(c.time, c.lives, c.fuel), c.score);
    }
}

} // namespace
