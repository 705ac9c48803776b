// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level-1 hints: which hint each frame of a first flight brings, each once ever,
// kept in their file across program starts, and a file that is not ours.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "support/RulesWorld.h"
#include "support/TempDir.h"
#include "view/KeyBindings.h"
#include "view/TutorialHints.h"

namespace {

namespace fs = std::filesystem;

// The frame given to Update, and the hint Update must return for it, or none.
struct Step {
    const char* what;
    HintFrame frame;
    std::optional<ETutorialHint> shown;
};

// Builds a level-1 frame. The seconds argument is that frame's length, which is what lets a shown
// hint run out.
HintFrame At(bool standing, float fuel, float goalDistance, float seconds, bool wrecked = false)
{
    HintFrame frame;
    frame.tutorialLevel = true;
    frame.standing = standing;
    frame.fuel = fuel;
    frame.goalDistance = goalDistance;
    frame.frameTime = seconds;
    frame.wrecked = wrecked;
    return frame;
}

// The steps share one hints object, so each expectation depends on every step before it.
void Play(CTutorialHints& hints, const Step* steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(hints.Update(steps[i].frame), steps[i].shown) << "step " << i << ": " << steps[i].what;
    }
}

TEST(TutorialHints, AFirstFlightBringsEachHintAtItsMomentAndOnlyOnce)
{
    TempDir dir;
    CTutorialHints hints(dir.File("hints.cfg"));
    // The take-off hint lasts through the lift-off frame. The fuel hint waits until fuel is 30
    // rather than 34 and until the taxi is not wrecked. The goal hint replaces it after 1 + 2.5 s
    // and ends after 3 + 3.5 s. After that nothing returns, not even on a new life.
    const Step steps[] = {
        {"on the start platform", At(true, 100, 13, 0.02f), HINT_TAKE_OFF},
        {"still waiting there", At(true, 100, 13, 30.0f), HINT_TAKE_OFF},
        {"just lifted off", At(false, 100, 13, 1.0f), HINT_TAKE_OFF},
        {"flying on", At(false, 100, 12, 1.0f), std::nullopt},
        {"a third and a bit", At(false, 34, 8, 0.02f), std::nullopt},
        {"wrecked below a third", At(false, 30, 8, 0.02f, true), std::nullopt},
        {"below a third", At(false, 30, 8, 0.02f), HINT_FUEL},
        {"near the goal, the fuel hint still fresh", At(false, 29, 2.5f, 1.0f), HINT_FUEL},
        {"the fuel hint read for a while", At(false, 28, 2.5f, 2.5f), HINT_GOAL},
        {"over the goal", At(false, 28, 1.0f, 3.0f), HINT_GOAL},
        {"the goal hint's time is up", At(false, 27, 1.0f, 3.5f), std::nullopt},
        {"near the goal again", At(false, 27, 1.0f, 0.02f), std::nullopt},
        {"a new life on the start platform", At(true, 100, 13, 0.02f), std::nullopt},
        {"low on fuel again", At(false, 10, 13, 0.02f), std::nullopt},
    };
    Play(hints, steps, std::size(steps));
    for (ETutorialHint hint : {HINT_TAKE_OFF, HINT_FUEL, HINT_GOAL}) {
        EXPECT_TRUE(hints.WasShown(hint)) << hint;
    }

    // The next start of the game knows them all.
    CTutorialHints later(dir.File("hints.cfg"));
    const Step again[] = {
        {"start platform", At(true, 100, 13, 0.02f), std::nullopt},
        {"low fuel", At(false, 10, 13, 0.02f), std::nullopt},
        {"goal", At(false, 10, 1, 0.02f), std::nullopt},
    };
    Play(later, again, std::size(again));
    // The file lists the hint names in the order they were shown, and no hints.cfg.tmp is left
    // beside it.
    EXPECT_EQ(dir.Read("hints.cfg"), "take-off\nfuel\ngoal\n");
    EXPECT_FALSE(fs::exists(dir.File("hints.cfg.tmp")));
}

TEST(TutorialHints, OnlyLevelOneOfSinglePlayTeaches)
{
    TempDir dir;
    CTutorialHints hints(dir.File("hints.cfg"));
    HintFrame later = At(true, 100, 13, 0.02f);
    later.tutorialLevel = false;
    EXPECT_EQ(hints.Update(later), std::nullopt);
    later.standing = false;
    later.fuel = 10;
    later.goalDistance = 1;
    EXPECT_EQ(hints.Update(later), std::nullopt);
    EXPECT_FALSE(fs::exists(dir.File("hints.cfg"))) << "nothing shown, nothing written";

    // A hint showing when the level changes goes with it, and stays shown.
    ASSERT_EQ(hints.Update(At(true, 100, 13, 0.02f)), HINT_TAKE_OFF);
    EXPECT_EQ(hints.Update(later), std::nullopt);
    EXPECT_EQ(hints.Update(At(true, 100, 13, 0.02f)), std::nullopt);
}

TEST(TutorialHints, AFileThatIsNotOursCountsAsNoHintShown)
{
    struct Case {
        const char* what;
        std::string contents;
        bool takeOff, fuel, goal;
        bool logged;
    };
    // Only known names, each on its own line, are read, and the last newline may be missing. Any
    // unknown, blank, CR-ended, binary or overlong content discards the whole file and logs a
    // message containing "Hinweisdatei". An empty file logs nothing.
    const Case cases[] = {
        {"empty", "", false, false, false, false},
        {"one hint", "fuel\n", false, true, false, false},
        {"last line without its newline", "take-off\ngoal", true, false, true, false},
        {"an unknown line", "fuel\nstars\n", false, false, false, true},
        {"a blank line", "fuel\n\n", false, false, false, true},
        {"a line ending in CR", "goal\r\n", false, false, false, true},
        {"binary", std::string("\0\xff\x01goal", 7), false, false, false, true},
        {"far too long", std::string(5000, 'x'), false, false, false, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("hints.cfg", c.contents);
        // The file is read by the constructor, so stderr is captured around it.
        testing::internal::CaptureStderr();
        CTutorialHints hints(dir.File("hints.cfg"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hints.WasShown(HINT_TAKE_OFF), c.takeOff) << c.what;
        EXPECT_EQ(hints.WasShown(HINT_FUEL), c.fuel) << c.what;
        EXPECT_EQ(hints.WasShown(HINT_GOAL), c.goal) << c.what;
        EXPECT_EQ(log.find("Hinweisdatei") != std::string::npos, c.logged) << c.what << ": " << log;
    }
}

TEST(TutorialHints, AFileThatCannotBeWrittenStillShowsEachHintOnce)
{
    TempDir dir;
    // The path cannot be written. The hint still shows, a message containing "nicht" is logged, an
    // 8 s frame ends the hint, and it does not return during this run.
    CTutorialHints hints(dir.File("missing/folder/hints.cfg"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(hints.Update(At(true, 100, 13, 0.02f)), HINT_TAKE_OFF);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nicht"), std::string::npos);
    EXPECT_EQ(hints.Update(At(false, 100, 13, 8.0f)), std::nullopt);
    EXPECT_EQ(hints.Update(At(true, 100, 13, 0.02f)), std::nullopt);
}

TEST(TutorialHints, EveryHintFitsItsPanel)
{
    for (ETutorialHint hint : {HINT_TAKE_OFF, HINT_FUEL, HINT_GOAL}) {
        for (const char* line : TutorialHintText(hint)) {
            // A line fits when the character width times its length is at most kHintTextWidth.
            EXPECT_LE(kHintCharWidth * static_cast<int>(std::strlen(line)), kHintTextWidth) << line;
        }
    }
}

// The frame the hints see, taken from the rules flying in the test level.
class HintsInTheTestLevel : public RulesWorld {
protected:
    void SetUp() override { Attach(std::make_unique<CPlayerRules>(Random())); }
    HintFrame Seen(int levelNumber = 1, bool race = false)
    {
        // The frame is derived from the world, the local record, the level number, the race flag
        // and the frame time.
        return HintFrameOf(world, Local(), levelNumber, race, frameTime);
    }
};

TEST_F(HintsInTheTestLevel, TheFrameSaysWhereTheTaxiIsAndHowItFares)
{
    Frame();
    HintFrame frame = Seen();
    EXPECT_TRUE(frame.tutorialLevel);
    EXPECT_TRUE(frame.standing) << "on the start platform";
    EXPECT_FALSE(frame.wrecked);
    // From the start (1, 1) to the goal (3, 6) in x and z, the distance is hypot(2, 5), about
    // 5.385.
    EXPECT_NEAR(frame.goalDistance, std::hypot(3.0f - 1.0f, 6.0f - 1.0f), 1e-4f);
    EXPECT_FALSE(Seen(2).tutorialLevel);
    EXPECT_FALSE(Seen(1, true).tutorialLevel);

    keys.climb = true; // lift off and fly on
    Run(40, 0.02f);
    keys.climb = false;
    frame = Seen();
    EXPECT_FALSE(frame.standing);
    EXPECT_LT(frame.fuel, 100.0f);

    // Sitting on the goal counts as landed rather than standing, and the distance there is 0.
    Place(3.0f, 1.25f, 6.0f); // over the goal, low enough: landed, which is no waiting
    Frame();
    EXPECT_FALSE(Seen().standing);
    EXPECT_FLOAT_EQ(Seen().goalDistance, 0.0f);

    Place(2.0f, 3.0f, 2.8f); // into the wall
    Frame();
    EXPECT_TRUE(Seen().wrecked);
}

// The hints name the keys as bound: unchanged with the keys they always named, else the
// bound ones, and every line still fits the panel whatever the key's name.
TEST(TutorialHints, TheHintsNameTheBoundKeysAndStillFit)
{
    const CKeyBindings defaults;
    for (ETutorialHint hint : {HINT_TAKE_OFF, HINT_FUEL, HINT_GOAL}) {
        // The default bindings must reproduce the fixed text exactly. Rebound keys are named in
        // their place, and long key names must still fit the panel.
        const auto lines = TutorialHintLines(hint, defaults);
        EXPECT_EQ(lines[0], TutorialHintText(hint)[0]);
        EXPECT_EQ(lines[1], TutorialHintText(hint)[1]);
    }
    CKeyBindings keys;
    keys.Bind(KEY_CLIMB, SDLK_a);
    keys.Bind(KEY_THRUST, SDLK_i);
    keys.Bind(KEY_DESCEND, SDLK_y);
    EXPECT_EQ(TutorialHintLines(HINT_TAKE_OFF, keys)[0], "Tipp: A gedrueckt halten, dann hebt das Taxi ab.");
    EXPECT_EQ(TutorialHintLines(HINT_TAKE_OFF, keys)[1], "I gibt Schub, Pfeil links und Pfeil rechts drehen.");
    EXPECT_EQ(TutorialHintLines(HINT_GOAL, keys)[1], "mit Y sinken, bis das Taxi aufsetzt.");
    EXPECT_EQ(TutorialHintLines(HINT_FUEL, keys)[0], TutorialHintText(HINT_FUEL)[0]);

    CKeyBindings longNames;
    longNames.Bind(KEY_CLIMB, SDLK_RSHIFT);
    longNames.Bind(KEY_THRUST, SDLK_LSHIFT);
    longNames.Bind(KEY_TURN_LEFT, SDLK_KP_ENTER);
    longNames.Bind(KEY_TURN_RIGHT, SDLK_SCROLLOCK);
    longNames.Bind(KEY_DESCEND, SDLK_RCTRL);
    for (ETutorialHint hint : {HINT_TAKE_OFF, HINT_FUEL, HINT_GOAL}) {
        for (const std::string& line : TutorialHintLines(hint, longNames)) {
            EXPECT_LE(kHintCharWidth * static_cast<int>(line.size()), kHintTextWidth) << line;
        }
    }
}

} // namespace
