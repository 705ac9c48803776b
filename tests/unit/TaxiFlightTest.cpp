// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rules/TaxiFlight.h"

namespace {

// Every test starts from a freshly reset record with fuelRate 1.5, so each thrust or climb frame
// below costs 1.5 fuel units times its own factor.
class Flight : public ::testing::Test {
protected:
    void SetUp() override
    {
        flight.ResetFlight();
        flight.fuelRate = 1.5f;
    }

    // At this frame time the expected values use whole per-frame amounts, such as 1/333 of thrust,
    // 2/80 of climb and 1.5 fuel.
    float dt = 1.0f / 30.0f; // k = 1
    PlayerState state;
    CTaxiFlight flight{&state};
};

TEST_F(Flight, ResetMakesARecordFlyable)
{
    // The reset gives the flight values: full fuel, the taxi's size, zero velocity, no glow and
    // climbing allowed. It keeps id, lives and ghost.
    state = PlayerState{};
    state.id = 4;
    state.lives = 2;
    state.ghost = true;
    state.engineGlow = true;
    state.velocityX = 3.0f;
    flight.canClimb = false;
    flight.ResetFlight();
    EXPECT_EQ(state.fuel, 100.0f);
    EXPECT_EQ(state.height, 0.2f);
    EXPECT_EQ(state.width, 0.4f);
    EXPECT_EQ(state.length, 0.7f);
    EXPECT_EQ(state.velocityX, 0.0f);
    EXPECT_FALSE(state.engineGlow);
    EXPECT_TRUE(flight.canClimb);
    EXPECT_EQ(state.id, 4);
    EXPECT_EQ(state.lives, 2);
    EXPECT_TRUE(state.ghost);
}

TEST_F(Flight, TurningWrapsTheHeadingBothWays)
{
    // One right-turn frame from heading 0 wraps to just under 360, so a frame turns by less than 6
    // degrees.
    flight.Update(TaxiKeys{.right = true}, dt);
    EXPECT_GT(state.heading, 354.0f);
    EXPECT_LT(state.heading, 360.0f);

    state.heading = 359.0f;
    flight.Update(TaxiKeys{.left = true}, dt);
    EXPECT_GT(state.heading, 0.0f);
    EXPECT_LT(state.heading, 5.0f);
}

TEST_F(Flight, ThrustAtHeading90GoesAlongZ)
{
    state.heading = 90.0f;
    flight.Update(TaxiKeys{.forward = true}, dt);
    // Thrust adds 1/333 along Z at heading 90, and drag then divides the velocity by 1 + 0.005 ×
    // 1.005. The position moves by the thrust amount alone, so positionZ is about 0.003003 while
    // velocityZ is about 0.002988.
    const float slow = 1.0f + 0.005f * 1.005f;
    EXPECT_NEAR(state.velocityZ, (1.0f / 333.0f) / slow, 1e-7f);
    EXPECT_NEAR(state.velocityX, 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(state.fuel, 98.5f);
    EXPECT_TRUE(state.engineGlow);
    EXPECT_FALSE(state.thrustForward);
    EXPECT_NEAR(state.positionZ, 1.0f / 333.0f, 1e-7f) << "the frame moves by the new velocity";
}

TEST_F(Flight, AGhostsThrustUsesNoFuel)
{
    // The ghost thrusts over two frames, the second at height 2. Its fuel stays at 100, and
    // velocityX stays between zero and two full thrust steps because drag takes part of it.
    state.ghost = true;
    flight.Update(TaxiKeys{.forward = true, .climb = true}, dt);
    state.positionY = 2.0f;
    flight.Update(TaxiKeys{.forward = true, .climb = true}, dt);
    EXPECT_EQ(state.fuel, 100.0f);
    EXPECT_GT(state.velocityX, -1.0f / 333.0f * 2.0f);
    EXPECT_LT(state.velocityX, 0.0f);
}

TEST_F(Flight, ThrustOnlyBelowTwelveDegreesOfPitch)
{
    // Pitch builds while the key is held, and a frame only thrusts if the pitch before it is below
    // 12. The glow is cleared after each frame so it marks only that frame's thrust.
    int thrustFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float pitchBefore = state.pitch;
        flight.Update(TaxiKeys{.forward = true}, dt);
        if (state.engineGlow) {
            EXPECT_LT(pitchBefore, 12.0f);
            ++thrustFrames;
            state.engineGlow = false;
        } else {
            EXPECT_GE(pitchBefore, 12.0f);
        }
    }
    EXPECT_GT(thrustFrames, 5);
    EXPECT_LT(thrustFrames, 60);
}

TEST_F(Flight, ClimbAndDescentStopAtTheirLimitsAndStayPending)
{
    struct Case {
        const char* name;
        float y;
        TaxiKeys keys;
        float expectedY;
        bool upPending, downPending;
        float fuel;
    } cases[] = {
        {"climb", 2.0f, {.climb = true}, 2.0f + 2.0f / 80.0f, false, false, 100.0f - 1.5f * 0.333f},
        {"climb at the ceiling", 4.9f, {.climb = true}, 4.9f, true, false, 100.0f},
        {"descend", 2.0f, {.descend = true}, 2.0f - 2.0f / 80.0f, false, false, 100.0f},
        {"descend at the floor", 1.2f, {.descend = true}, 1.2f, false, true, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flight.ResetFlight();
        state.positionY = c.y;
        flight.Update(c.keys, dt);
        EXPECT_FLOAT_EQ(state.positionY, c.expectedY);
        EXPECT_EQ(state.thrustUp, c.upPending);
        EXPECT_EQ(state.thrustDown, c.downPending);
        EXPECT_FLOAT_EQ(state.fuel, c.fuel);
    }
    flight.ResetFlight();
    state.positionY = 3.0f;
    // With canClimb false, a climb acts as it does at the ceiling: the height holds and thrustUp
    // stays pending.
    flight.canClimb = false;
    flight.Update(TaxiKeys{.climb = true}, dt);
    EXPECT_FLOAT_EQ(state.positionY, 3.0f);
    EXPECT_TRUE(state.thrustUp);
}

TEST_F(Flight, DragWearsTheSpeedDown)
{
    state.velocityX = 0.1f;
    for (int i = 0; i < 30; ++i) {
        flight.Update(TaxiKeys{}, dt);
    }
    // Thirty drag frames give 0.1 / 1.005025^30, about 0.0860. positionX passes 2.5 because each
    // frame adds the whole velocity of about 0.09.
    EXPECT_NEAR(state.velocityX, 0.1 / std::pow(1.0 + 0.005 * 1.005, 30), 1e-6);
    EXPECT_GT(state.positionX, 2.5f);
}

// Each case gives a start height, a frame time and whether the key is held, plus the bounds the
// height must end in. For example, from 1.2 one held step multiplies by 1.006 to give 1.2072; from
// 0.05 one call reaches at least 0.2. With no key, zero time or a height of 0, the height does not
// move.
TEST_F(Flight, TakeOffAlwaysEnds)
{
    struct Case {
        const char* name;
        float dt, y;
        bool held;
        float minY, maxY;
    } cases[] = {
        {"up to 0.2 in one call", 0.016f, 0.05f, true, 0.2f, 0.21f},
        {"above 0.2 one step", 0.016f, 1.2f, true, 1.2f * 1.006f - 1e-5f, 1.2f * 1.006f + 1e-5f},
        {"key not held", 0.016f, 1.2f, false, 1.2f, 1.2f},
        {"no frame time", 0.0f, 0.1f, true, 0.1f, 0.1f},
        {"at zero", 0.016f, 0.0f, true, 0.0f, 0.0f},
        {"below zero", 0.016f, -1.0f, true, -1.1f, -1.0f},
        {"negative frame time", -0.016f, 0.1f, true, 0.09f, 0.1f},
        {"tiny altitude", 0.001f, 1e-30f, true, 1e-30f, 0.21f},
        {"tiny frame time", 1e-9f, 0.1f, true, 0.1f, 0.11f},
        {"not a number", 0.016f, std::numeric_limits<float>::quiet_NaN(), true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dt = c.dt;
        state.positionY = c.y;
        flight.TakeOff(c.held, dt);
        // NaN compares false with any bound, so the only check left is that NaN stays NaN.
        if (std::isnan(c.y)) {
            EXPECT_TRUE(std::isnan(state.positionY));
            continue;
        }
        EXPECT_GE(state.positionY, c.minY);
        EXPECT_LE(state.positionY, c.maxY);
    }
}

TEST_F(Flight, TumbleAndSpinAtZeroFrameTimeChangeNothing)
{
    state.heading = 359.99f;
    state.positionY = 3.0f;
    const PlayerState before = state;
    int draws = 0;
    // Even at zero frame time the tumble consumes its three draws. The heading sits at 359.99, so
    // any wrap would show in the equality checks.
    flight.Tumble(0.0f, [&draws] { return ++draws; });
    EXPECT_EQ(draws, 3) << "a tumble draws three numbers";
    flight.Spin(0.0f);
    EXPECT_EQ(state.roll, before.roll);
    EXPECT_EQ(state.heading, before.heading);
    EXPECT_EQ(state.pitch, before.pitch);
    EXPECT_EQ(state.positionY, before.positionY);
}

// The three numbers turn roll, heading and pitch in this order, each by (n mod 1000 - 500)
// hundredths of a degree per tenth of a second.
TEST_F(Flight, TumbleTurnsRollHeadingAndPitchByItsDrawsInOrder)
{
    // Per tenth of a second, 1200 mod 1000 − 500 = −300 hundredths gives −3 degrees of roll, 32767
    // gives 267 hundredths or 2.67 degrees of heading, and 250 gives −2.5 degrees of pitch.
    std::vector<int> draws = {1200, 32767, 250};
    flight.Tumble(0.1f, [&draws] {
        const int n = draws.front();
        draws.erase(draws.begin());
        return n;
    });
    EXPECT_FLOAT_EQ(state.roll, -3.0f);
    EXPECT_FLOAT_EQ(state.heading, 2.67f);
    EXPECT_FLOAT_EQ(state.pitch, -2.5f);
    EXPECT_FLOAT_EQ(state.positionY, -0.1f) << "and falls a tenth of a unit per second";
}

TEST_F(Flight, TumbleFallsAndTurnsWithinFiftyDegreesPerSecond)
{
    state.positionY = 3.0f;
    unsigned seed = 5;
    // A linear congruential sequence keeps the draws between 0 and 32767 and repeats across runs.
    const RandomSource random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
    for (int i = 0; i < 10; ++i) {
        const PlayerState before = state;
        flight.Tumble(0.1f, random);
        // A draw moves an angle by at most 500 hundredths, or 5 degrees, per 0.1 s call. Ten calls
        // then take the height from 3 to 2.
        EXPECT_LE(std::fabs(state.roll - before.roll), 5.0f);
        EXPECT_LE(std::fabs(state.heading - before.heading), 5.0f);
        EXPECT_LE(std::fabs(state.pitch - before.pitch), 5.0f);
    }
    EXPECT_NEAR(state.positionY, 2.0f, 1e-5f);
}

TEST_F(Flight, SpinWrapsAt360)
{
    state.heading = 358.0f;
    // Half a second adds 5 degrees, so 358 becomes 363, which wraps to 3.
    flight.Spin(0.5f);
    EXPECT_FLOAT_EQ(state.heading, 3.0f);
}

TEST_F(Flight, FootprintTurnsWithTheHeading)
{
    // At heading 0 the corners lie at half the length (0.35) and half the width (0.2). At 90
    // degrees corner 0 turns to (0.2, −0.35).
    flight.UpdateFootprint();
    EXPECT_FLOAT_EQ(state.footprint[0][0], 0.35f);
    EXPECT_FLOAT_EQ(state.footprint[0][1], 0.2f);
    EXPECT_FLOAT_EQ(state.footprint[2][0], -0.35f);
    EXPECT_FLOAT_EQ(state.footprint[2][1], -0.2f);
    state.heading = 90.0f;
    flight.UpdateFootprint();
    EXPECT_NEAR(state.footprint[0][0], 0.2f, 1e-6f);
    EXPECT_NEAR(state.footprint[0][1], -0.35f, 1e-6f);
    EXPECT_NEAR(state.footprint[1][0], 0.2f, 1e-6f);
    EXPECT_NEAR(state.footprint[1][1], 0.35f, 1e-6f);
}

} // namespace
