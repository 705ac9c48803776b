// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the game asks to hear: the rules' cues in a scripted flight of the test level
// turned into sounds, the engine's pitch and loudness, the low-fuel beep, the race's
// countdown, other racers fading with distance, the music each screen asks for, and the
// sound setting's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundCues.h"
#include "core/SoundSetting.h"
#include "support/RecordingSink.h"
#include "support/RulesWorld.h"

namespace {

using gamedata::kFuel;
using gamedata::kGoal;
using gamedata::kStar;
using gamedata::kStart;

// Hooks CPlayerRules into RulesWorld and routes the rules' cues into CSoundCues, which hands every
// request to the recording sink for the tests to inspect.
class Heard : public RulesWorld {
protected:
    void SetUp() override
    {
        Attach(std::make_unique<CPlayerRules>(Random()));
        // Without this listener the rules' cues for take-off, fuel, stars, walls and the goal
        // would never reach cues, and the sink would record no sounds.
        view.listener = &cues;
    }

    // A game frame as the player controller runs it: the rules, then the frame's sound.
    RuleEvents Play()
    {
        RuleEvents events = Frame();
        // The sound frame runs after the rules, so the engine tone is computed from the record the
        // rules have just updated.
        cues.Frame({&Local(), keys, rules->IsStanding()}, {}, frameTime);
        return events;
    }
    EngineTone Engine() const { return sink.LastEngine(ENGINE_VOICE_LOCAL); }
    // Place takes x, height and z, so a fly-over is a pass at height 1.3 over the cell's integer x
    // and z.
    void FlyOver(gamedata::Cell cell) { Place(static_cast<float>(cell.x), 1.3f, static_cast<float>(cell.z)); }

    CRecordingSink sink;
    CSoundCues cues{&sink};
};

TEST_F(Heard, AScriptedFlightAsksForEachSoundAtItsMoment)
{
    world.PlaceAt(kStart.x, kStart.z, kStart.k);
    Play();
    EXPECT_EQ(Engine().volume, 0.0f) << "standing with the engine off";
    keys.climb = true;
    // The loop is capped at 50 frames so a taxi that never lifts off still ends the test. It stops
    // at the first recorded sound, which must then be the take-off alone.
    for (int i = 0; i < 50 && sink.played.empty(); ++i) {
        Play(); // rises off the platform
    }
    keys.climb = false;
    EXPECT_EQ(sink.Sounds(), std::vector<ESound>{SOUND_TAKE_OFF});
    EXPECT_GT(Engine().volume, 0.0f) << "the engine runs in flight";

    FlyOver(kFuel);
    Play();
    FlyOver(kStar);
    Play();
    EXPECT_EQ(sink.Sounds(), (std::vector<ESound>{SOUND_TAKE_OFF, SOUND_FUEL, SOUND_STAR}));

    // Into the wall east of column (1, 2): the contact, the explosion once, a new life.
    Place(1.35f, 2.0f, 2.0f);
    // Half-second frames run the crash timer down in a few calls, so the five frames below are
    // enough to reach the new life.
    frameTime = 0.5f;
    Play();
    EXPECT_EQ(Engine().volume, 0.0f) << "no engine while destroyed";
    for (int i = 0; i < 5; ++i) {
        Play();
        // The engine only has to be silent while explodeTimer is below kCrashSeconds. Once the new
        // life resets the timer, the engine may run again.
        if (Local().explodeTimer < CPlayerRules::kCrashSeconds) {
            EXPECT_EQ(Engine().volume, 0.0f) << "no engine while destroyed";
        }
    }
    // Exactly one life is lost, and the sink holds one wall sound and one explosion, even though
    // the taxi stayed in contact over several frames.
    ASSERT_EQ(Local().lives, CPlayerRules::kStartLives - 1);
    frameTime = 0.02f;
    EXPECT_EQ(sink.Count(SOUND_WALL), 1);
    EXPECT_EQ(sink.Count(SOUND_EXPLOSION), 1);

    // The taxi is lifted back into open air before it is set onto the goal. The goal frame must
    // return RULE_LEVEL_COMPLETE and add SOUND_GOAL to the list.
    Place(2.0f, 2.0f, 5.0f);
    Play();
    world.PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    EXPECT_EQ(Play(), RuleEvents{RULE_LEVEL_COMPLETE});
    EXPECT_EQ(sink.Sounds(),
              (std::vector<ESound>{SOUND_TAKE_OFF, SOUND_FUEL, SOUND_STAR, SOUND_WALL, SOUND_EXPLOSION, SOUND_GOAL}));
    // Every sound of the local taxi, whatever its kind, is asked for at volume 1.
    for (const CRecordingSink::Played& p : sink.played) {
        EXPECT_FLOAT_EQ(p.volume, 1.0f) << "the local taxi's sounds at full loudness";
    }
}

TEST_F(Heard, TheEnginesPitchRisesWithThrust)
{
    Place(2.0f, 2.0f, 0.5f);
    Play();
    // This idle hover is the baseline. Forward thrust must raise both pitch and volume above it,
    // and adding climb raises the pitch further.
    const EngineTone idle = Engine();
    EXPECT_GT(idle.volume, 0.0f) << "an idle hover is heard";
    keys.forward = true;
    float pitch = 0.0f;
    // The pitch may stay level from one frame to the next but never falls while the forward key
    // builds speed.
    for (int i = 0; i < 10; ++i) {
        Play();
        EXPECT_GE(Engine().pitch, pitch) << "rising with the speed the thrust builds";
        pitch = Engine().pitch;
    }
    EXPECT_GT(Engine().pitch, idle.pitch);
    EXPECT_GT(Engine().volume, idle.volume);
    keys.climb = true;
    Play();
    EXPECT_GT(Engine().pitch, pitch) << "climbing as well";
}

TEST_F(Heard, TheEffectsVolumeScalesEffectsAndEnginesNotTheMusic)
{
    // A twin heard at 30 % from the same frames.
    CRecordingSink quietSink;
    // The twin receives the same frames as cues. Its engine volume must be 0.3 times the main
    // engine's, while the pitch stays unchanged.
    CSoundCues quiet{&quietSink};
    quiet.SetEffectsVolume(0.3f);
    Place(2.0f, 2.0f, 0.5f);
    keys.forward = true;
    for (int i = 0; i < 5; ++i) {
        Play();
        quiet.Frame({&Local(), keys, rules->IsStanding()}, {}, frameTime);
        ASSERT_GT(Engine().volume, 0.0f);
        EXPECT_FLOAT_EQ(quietSink.LastEngine(ENGINE_VOICE_LOCAL).volume, 0.3f * Engine().volume);
        EXPECT_FLOAT_EQ(quietSink.LastEngine(ENGINE_VOICE_LOCAL).pitch, Engine().pitch);
    }
    // An effect asked for at 0.5 with the effects volume at 0.3 is recorded at 0.5 × 0.3 = 0.15.
    quiet.Play(SOUND_STAR, 0.5f);
    quiet.Screen(STATE_MAIN_MENU);
    // At effects volume 0, the star is not asked for at all and the engine's volume is 0. The menu
    // music requested just before is still passed to the sink.
    quiet.SetEffectsVolume(0.0f);
    quiet.Play(SOUND_STAR);
    quiet.Frame({&Local(), keys, rules->IsStanding()}, {}, frameTime);
    ASSERT_EQ(quietSink.played.size(), 1u) << "nothing asked at volume 0";
    EXPECT_FLOAT_EQ(quietSink.played[0].volume, 0.15f);
    EXPECT_EQ(quietSink.LastEngine(ENGINE_VOICE_LOCAL).volume, 0.0f);
    EXPECT_EQ(quietSink.music, std::vector<EMusic>{MUSIC_MENU}) << "the music is asked for as ever";
}

// Each case starts from an engine that runs, with fuel 50, the forward key held and explodeTimer
// at kCrashSeconds. It then changes one thing, which alone must silence LocalEngine.
TEST(SoundCues, TheEngineIsSilentWhenNothingDrivesIt)
{
    struct Case {
        const char* name;
        void (*make)(PlayerState&, EngineState&);
    };
    const Case cases[] = {
        {"exploding", [](PlayerState& r, EngineState&) { r.explodeTimer = 2.0f; }},
        {"a ghost", [](PlayerState& r, EngineState&) { r.ghost = true; }},
        {"no fuel", [](PlayerState& r, EngineState&) { r.fuel = 0.0f; }},
        {"game over", [](PlayerState& r, EngineState&) { r.lives = -1; }},
        {"landed", [](PlayerState&, EngineState& e) { e.standing = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState r;
        // In these tests explodeTimer equal to kCrashSeconds is the intact state. The "exploding"
        // case changes it to 2.0.
        r.explodeTimer = CPlayerRules::kCrashSeconds;
        r.fuel = 50.0f;
        EngineState engine{&r, {}, false};
        engine.keys.forward = true;
        // The engine must be heard before the change, so the silence checked after it comes from
        // that change alone.
        EXPECT_GT(CSoundCues::LocalEngine(engine).volume, 0.0f);
        c.make(r, engine);
        EXPECT_EQ(CSoundCues::LocalEngine(engine).volume, 0.0f);
    }
}

// An explosion cue from another racer is heard at 1 at distance 0 and at 0.5 at kHalfDistance. At
// 40 it is not asked for at all, and the shared ENGINE_VOICE_OTHERS tone follows the same factor
// times 0.6.
TEST(SoundCues, OtherRacersFadeWithDistance)
{
    CRecordingSink sink;
    CSoundCues cues(&sink);
    PlayerState local;
    local.explodeTimer = CPlayerRules::kCrashSeconds;
    local.fuel = 50.0f;
    PlayerState other = local;
    other.id = 3;
    // The other racer's velocityZ is set so that it has movement for its engine tone.
    other.velocityZ = 0.3f;
    const PlayerState* others[] = {&other};
    struct Case {
        float distance;
        float volume;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{CSoundCues::kHalfDistance, 0.5f}, Case{40.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        sink.played.clear();
        other.positionX = c.distance;
        // The frame receives the other racer at its new distance before the cue is given, and the
        // others' engine tone is read from the same frame.
        cues.Frame({&local, {}, false}, others, 0.02f);
        cues.Cue(RULE_CUE_EXPLOSION, other);
        if (c.volume > 0.0f) {
            ASSERT_EQ(sink.Sounds(), std::vector<ESound>{SOUND_EXPLOSION});
            EXPECT_FLOAT_EQ(sink.played[0].volume, c.volume);
        } else {
            EXPECT_TRUE(sink.played.empty()) << "too far to be heard";
        }
        // For example, at kHalfDistance the others' engine is 0.6 × 0.5 = 0.3; at 40 it is 0.
        EXPECT_FLOAT_EQ(sink.LastEngine(ENGINE_VOICE_OTHERS).volume, 0.6f * c.volume);
    }
}

// Each frame lasts 0.05 s, so 20 frames make one second. A wall cue arrives in every frame, and
// low fuel is checked on the same frames.
TEST(SoundCues, RepeatingSoundsComeAtTheirPace)
{
    CRecordingSink sink;
    CSoundCues cues(&sink);
    PlayerState local;
    local.explodeTimer = CPlayerRules::kCrashSeconds;
    local.fuel = 50.0f;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cues.Frame({&local, {}, false}, {}, 0.05f);
            cues.Cue(RULE_CUE_WALL, local); // a scrape touching the wall every frame
        }
    };
    frames(20); // one second
    // Twenty wall cues in one second yield only four sounds, one per quarter second.
    EXPECT_EQ(sink.Count(SOUND_WALL), 4) << "one contact sound per quarter second";
    EXPECT_EQ(sink.Count(SOUND_LOW_FUEL), 0);
    local.fuel = CPlayerRules::kLowFuel;
    frames(20);
    // At kLowFuel the beep sounds at once, at 0 s, and again at 0.7 s. The next beep would fall at
    // 1.4 s, after the second ends, which gives 2.
    EXPECT_EQ(sink.Count(SOUND_LOW_FUEL), 2) << "at once, then every 0.7 s";
    local.explodeTimer = 1.0f;
    frames(20);
    // With explodeTimer at 1.0 the count stays at 2 for a whole second, so a wreck does not beep.
    EXPECT_EQ(sink.Count(SOUND_LOW_FUEL), 2) << "not from a wreck";
}

TEST(SoundCues, TheCountdownBeepsEachSecondAndHigherAtTheStart)
{
    CRecordingSink sink;
    CSoundCues cues(&sink);
    // Only a change of second beeps: 3, 2 and 1 give three countdown beeps, and the first 0 gives
    // the single start beep.
    for (int seconds : {3, 3, 3, 2, 2, 1, 0, 0}) {
        cues.Countdown(seconds);
    }
    EXPECT_EQ(sink.Sounds(),
              (std::vector<ESound>{SOUND_COUNTDOWN, SOUND_COUNTDOWN, SOUND_COUNTDOWN, SOUND_COUNTDOWN_GO}));
    sink.played.clear();
    // A fresh CSoundCues whose first count is 0 gives no start beep, and two RaceEnded calls give
    // one end sound.
    CSoundCues joinedLate(&sink);
    joinedLate.Countdown(0);
    joinedLate.RaceEnded();
    joinedLate.RaceEnded();
    EXPECT_EQ(sink.Sounds(), std::vector<ESound>{SOUND_RACE_END}) << "no start beep without a count; one end";
}

TEST(SoundCues, TheMusicFollowsTheScreenAndWaitsForARacesStart)
{
    CRecordingSink sink;
    CSoundCues cues(&sink);
    // One pass each: what the game did before it, the screen shown, the music then playing.
    struct Pass {
        const char* name;
        void (*before)(CSoundCues&);
        EScreen screen;
        EMusic heard;
    };
    const auto nothing = [](CSoundCues&) {};
    const Pass passes[] = {
        {"the main menu", nothing, STATE_MAIN_MENU, MUSIC_MENU},
        {"the level list", nothing, STATE_LEVEL_SELECT, MUSIC_MENU},
        {"a level", [](CSoundCues& c) { c.Reset(false); }, STATE_IN_GAME, MUSIC_PLAY},
        {"paused", nothing, STATE_PAUSE, MUSIC_MENU},
        {"back in play", nothing, STATE_IN_GAME, MUSIC_PLAY},
        {"level complete", nothing, STATE_LEVEL_COMPLETE, MUSIC_MENU},
        {"the lobby", nothing, STATE_LOBBY, MUSIC_MENU},
        {"a race's first frame", [](CSoundCues& c) { c.Reset(true); }, STATE_IN_GAME, MUSIC_NONE},
        {"its countdown", [](CSoundCues& c) { c.Countdown(3); }, STATE_IN_GAME, MUSIC_NONE},
        {"the start", [](CSoundCues& c) { c.Countdown(0); }, STATE_IN_GAME, MUSIC_PLAY},
        {"the next round's countdown", [](CSoundCues& c) { c.Countdown(2); }, STATE_IN_GAME, MUSIC_NONE},
        {"its start", [](CSoundCues& c) { c.Countdown(0); }, STATE_IN_GAME, MUSIC_PLAY},
        {"the statistics", nothing, STATE_STATISTICS, MUSIC_MENU},
        {"a race joined at its start",
         [](CSoundCues& c) {
             c.Reset(true);
             c.Countdown(0);
         },
         STATE_IN_GAME, MUSIC_PLAY},
    };
    // Tracks the music the previous pass left playing, so each pass can tell whether its screen
    // changes the music.
    EMusic playing = MUSIC_NONE;
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        const size_t asked = sink.music.size();
        pass.before(cues);
        // Screen is called twice in every pass. If the second call asked again, the sink would
        // hold an extra entry and the size checks would fail.
        cues.Screen(pass.screen);
        cues.Screen(pass.screen);
        // The same music as the previous pass means no new request. Any change means exactly one
        // request, and it must be the expected music.
        if (pass.heard == playing && asked > 0) {
            EXPECT_EQ(sink.music.size(), asked) << "only a change is asked for";
        } else {
            ASSERT_EQ(sink.music.size(), asked + 1);
            EXPECT_EQ(sink.music.back(), pass.heard);
        }
        playing = pass.heard;
    }
    CRecordingSink other;
    // After a sink switch, the current music is asked for again on the new sink, even though the
    // music itself does not change.
    cues.SetSink(&other);
    cues.Screen(STATE_IN_GAME);
    EXPECT_EQ(other.music, std::vector<EMusic>{MUSIC_PLAY}) << "a new sink hears what plays";
}

// With no file, Load reports sound on. Save(false) writes exactly "sound off\n", which Load reads
// as off. Any other content, such as an empty file, a misspelling, a repeated line or binary
// bytes, reads as on.
TEST(SoundSetting, TheChoiceIsKeptInItsOwnFile)
{
    TempDir dir;
    const std::string path = dir.File("sound.cfg");
    EXPECT_TRUE(soundsetting::Load(path.c_str())) << "on without a file";
    ASSERT_TRUE(soundsetting::Save(path.c_str(), false));
    EXPECT_EQ(ReadFile(path), "sound off\n");
    EXPECT_FALSE(soundsetting::Load(path.c_str()));
    ASSERT_TRUE(soundsetting::Save(path.c_str(), true));
    EXPECT_TRUE(soundsetting::Load(path.c_str()));
    for (const std::string& bad :
         {std::string(), std::string("sound of\n"), std::string("sound off\nsound off\n"), std::string("\0\xff", 2)}) {
        dir.Write("sound.cfg", bad);
        EXPECT_TRUE(soundsetting::Load(path.c_str())) << "a file not ours keeps sound on";
    }
    // Save into a folder that does not exist must report failure.
    EXPECT_FALSE(soundsetting::Save(dir.File("missing/sound.cfg").c_str(), false));
}

} // namespace
