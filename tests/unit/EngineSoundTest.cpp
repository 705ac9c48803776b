// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local engine as heard: what each state of the taxi asks for, and the glide that
// winds the engine up and down between them.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/EngineSound.h"
#include "rules/PlayerRules.h"
#include "rules/TaxiFlight.h"

namespace {

PlayerState Flying()
{
    // Both timers full means no crash or explosion is under way; the wreck cases below start an
    // explosion by setting explodeTimer below this value. With 80 fuel and a height of 2 the taxi
    // is airborne and able to thrust.
    PlayerState r;
    r.explodeTimer = CPlayerRules::kCrashSeconds;
    r.crashTimer = CPlayerRules::kCrashSeconds;
    r.fuel = 80.0f;
    r.positionY = 2.0f;
    return r;
}

// The speed one tank of forward thrust builds, flown by the game's flight model.
float SpeedOfOneTank()
{
    PlayerState r = Flying();
    r.fuel = 100.0f;
    // A heading of 30 gives speed along both axes, which is why the result is the length of the x
    // and z velocity together.
    r.heading = 30.0f;
    CTaxiFlight flight(&r);
    flight.fuelRate = 1.5f;
    TaxiKeys keys;
    keys.forward = true;
    // Flying in 1/60 s frames until the fuel is at or below 1.5 burns nearly the whole tank on
    // forward thrust.
    while (r.fuel > 1.5f) {
        flight.Update(keys, 1.0f / 60.0f);
    }
    return std::hypot(r.velocityX, r.velocityZ);
}

struct Heard {
    const char* name;
    float speed;
    bool forward, climb, descend, standing;
};

EngineTone Target(const Heard& h)
{
    PlayerState r = Flying();
    r.velocityX = -h.speed; // heading 0 points along -x
    // The fields are the player the engine reads, the held keys and whether the taxi stands on a
    // platform.
    EngineState state{&r, {}, h.standing};
    state.keys.forward = h.forward;
    state.keys.climb = h.climb;
    state.keys.descend = h.descend;
    return CEngineSound::Target(state);
}

TEST(EngineSound, PitchAndLoudnessClimbFromIdleToFullThrust)
{
    const float oneTank = SpeedOfOneTank();
    // Each row sounds higher and louder than the row before.
    const Heard rising[] = {
        {"parked", 0.0f, false, false, false, true},
        {"hovering, no key", 0.0f, false, false, false, false},
        {"thrust from a hover", 0.0f, true, false, false, false},
        {"thrust at the speed of one tank", oneTank, true, false, false, false},
        {"thrust, that speed and climbing", oneTank, true, true, false, false},
    };
    // The parked row is silent, so it is only a floor for the volume comparison.
    EXPECT_EQ(Target(rising[0]).volume, 0.0f) << "parked with the engine off";
    for (size_t i = 1; i < std::size(rising); ++i) {
        SCOPED_TRACE(rising[i].name);
        const EngineTone lower = Target(rising[i - 1]);
        const EngineTone tone = Target(rising[i]);
        EXPECT_GT(tone.volume, lower.volume);
        // The pitch of a silent tone is not heard, so pitch is compared only against a row that is
        // audible.
        if (lower.volume > 0.0f) {
            EXPECT_GT(tone.pitch, lower.pitch);
        }
        EXPECT_LE(tone.volume, 1.0f);
    }
    const EngineTone idle = Target(rising[1]);
    EXPECT_LT(idle.volume, 0.5f) << "a low idle";
    // The speed one tank gives is heard: coasting at it a fourth above the idle, with
    // thrust near an octave.
    EXPECT_GE(Target({"coasting", oneTank, false, false, false, false}).pitch / idle.pitch, 1.33f);
    EXPECT_GE(Target(rising[3]).pitch / idle.pitch, 1.7f);

    // Each of these is above the idle, but they are not ranked against one another.
    const Heard apart[] = {
        {"climbing from a hover", 0.0f, false, true, false, false},
        {"coasting at that speed", oneTank, false, false, false, false},
        {"climbing off the platform", 0.0f, false, true, false, true},
    };
    for (const Heard& h : apart) {
        SCOPED_TRACE(h.name);
        EXPECT_GT(Target(h).pitch, idle.pitch);
        EXPECT_GT(Target(h).volume, idle.volume);
    }
    // Descending sounds lower than the idle yet stays audible.
    const EngineTone descending = Target({"descending", 0.0f, false, false, true, false});
    EXPECT_LT(descending.pitch, idle.pitch);
    EXPECT_GT(descending.volume, 0.0f);
}

class Glide : public ::testing::Test {
protected:
    // `seconds` of frames of `frameTime`; the largest change of pitch between two frames.
    float Run(float seconds, float frameTime = 1.0f / 60.0f)
    {
        float largest = 0.0f;
        // Returns the largest step the pitch takes in any single frame, which is how the tests
        // tell a glide from a jump.
        for (float t = 0.0f; t < seconds; t += frameTime) {
            const float before = engine.Tone().pitch;
            engine.Step(state, frameTime);
            largest = std::max(largest, std::fabs(engine.Tone().pitch - before));
        }
        return largest;
    }

    // r is declared before state, so &r is valid when state is initialised, and changes to r reach
    // the engine through state.
    PlayerState r = Flying();
    EngineState state{&r, {}, false};
    CEngineSound engine;
};

TEST_F(Glide, TheEngineWindsUpAndDownWithoutJumps)
{
    // One second from a fresh engine settles exactly on the idle target.
    Run(1.0f);
    EXPECT_EQ(engine.Tone(), CEngineSound::Target(state)) << "settled on the idle";
    state.keys.forward = true;
    state.keys.climb = true;
    const EngineTone top = CEngineSound::Target(state);
    const float idlePitch = engine.Tone().pitch;
    engine.Step(state, 1.0f / 60.0f);
    // After one frame the pitch has covered less than a quarter of the way from idle to the top
    // target.
    EXPECT_LT(engine.Tone().pitch - idlePitch, 0.25f * (top.pitch - idlePitch)) << "no jump on the key";
    // The next second moves less than 0.1 per frame and ends exactly on the top target.
    EXPECT_LT(Run(1.0f), 0.1f);
    EXPECT_EQ(engine.Tone(), top);

    state.keys = {};
    state.standing = true; // landed: the engine winds down to silence
    // In the first 0.1 s of winding down no frame steps the pitch by 0.1 or more, and the engine
    // is still audible.
    EXPECT_LT(Run(0.1f), 0.1f);
    EXPECT_GT(engine.Tone().volume, 0.0f) << "not cut";
    Run(2.0f);
    EXPECT_EQ(engine.Tone().volume, 0.0f) << "silent at last, so nothing more is asked";
}

TEST_F(Glide, TheSameSecondsSoundTheSameAtAnyFrameRate)
{
    state.keys.forward = true;
    CEngineSound slow;
    // Ten frames of 1/30 s make 1/3 s of sound.
    for (int i = 0; i < 10; ++i) {
        slow.Step(state, 1.0f / 30.0f);
    }
    // The 1e-4 shortfall keeps rounding in the summed frame times from adding an 81st frame at 240
    // Hz, so both engines cover the same 1/3 s.
    Run(1.0f / 3.0f - 1e-4f, 1.0f / 240.0f);
    EXPECT_NEAR(engine.Tone().pitch, slow.Tone().pitch, 0.01f);
    EXPECT_NEAR(engine.Tone().volume, slow.Tone().volume, 0.01f);
    slow.Step(state, 0.0f);
    EXPECT_NEAR(engine.Tone().pitch, slow.Tone().pitch, 0.01f) << "a frame of no time changes nothing";
}

TEST_F(Glide, AWreckOrAGhostCutsTheEngineAtOnce)
{
    struct Case {
        const char* name;
        void (*make)(PlayerState&);
    };
    // An explodeTimer below the full crash time means an explosion under way; lives of -1 means
    // game over.
    const Case cases[] = {
        {"exploding", [](PlayerState& s) { s.explodeTimer = 2.9f; }},
        {"a ghost", [](PlayerState& s) { s.ghost = true; }},
        {"game over", [](PlayerState& s) { s.lives = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // state keeps pointing at r, so resetting r starts each case again. The engine keeps the
        // silence of the previous case, so Run winds it back up first.
        r = Flying();
        state.keys.forward = true;
        Run(1.0f);
        // The engine must be audible before the change, or a cut could not be seen.
        ASSERT_GT(engine.Tone().volume, 0.5f);
        c.make(r);
        // A single frame is enough to reach silence, with no glide down.
        engine.Step(state, 1.0f / 60.0f);
        EXPECT_EQ(engine.Tone().volume, 0.0f);
    }
}

} // namespace
