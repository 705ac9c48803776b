// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The options screen as the player meets it: opened from the main menu and the pause menu,
// each value changed with the arrows or Return, heard and kept at once, and Escape back to
// where it was opened from.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "render/app/Framework.h"
#include "support/MenuWorld.h"
#include "support/RecordingSink.h"
#include "view/PlayerOptions.h"

namespace {

constexpr int kMainOptions = 5;  // "Optionen" on the main menu
constexpr int kPauseOptions = 3; // and on a single-player level's pause menu

// The fixture runs each test with the menus in German and a recording sound sink attached, so
// tests can read entry text and count sounds. Restart rebuilds the game from what the previous run
// left on disk.
class MenuOptions : public MenuWorld {
protected:
    void SetUp() override
    {
        // Whatever the machine's language, these tests read the German entries.
        const char* language = getenv("LANGUAGE");
        // The caller's value, or its absence, is kept so TearDown can restore it exactly,
        // unsetting the variable rather than leaving "de" behind.
        savedLanguage = language != nullptr ? std::optional<std::string>(language) : std::nullopt;
        // Set before MenuWorld::SetUp so that whatever the base setup starts already sees German.
        setenv("LANGUAGE", "de", 1);
        MenuWorld::SetUp();
        // The base setup may leave no game, so the sink is only attached when there is one.
        if (game != nullptr) {
            game->AttachSound(&sink);
        }
    }
    void TearDown() override
    {
        if (game != nullptr) {
            // Detached before the base TearDown ends the game, so the game never holds a pointer
            // to this fixture's sink.
            game->AttachSound(nullptr);
        }
        MenuWorld::TearDown();
        if (savedLanguage) {
            setenv("LANGUAGE", savedLanguage->c_str(), 1);
        } else {
            unsetenv("LANGUAGE");
        }
    }
    // The program ends and starts again in the same folder: only its files remain.
    void Restart()
    {
        // Order matters: detach the sink, release the menu singleton, then destroy the game, so
        // nothing old survives. Only files in the test folder carry over.
        game->AttachSound(nullptr);
        CGameMenu::Release();
        game.reset();
        // Start-up messages of the new game are captured and dropped to keep test output quiet.
        testing::internal::CaptureStderr();
        game = std::make_unique<CGame>();
        testing::internal::GetCapturedStderr();
        // The old menu was released, so the pointer must be fetched again from the new game.
        menu = CGameMenu::Get();
        game->AttachSound(&sink);
    }
    // Tests compare the whole file text, so each written line and its order must match exactly.
    std::string File() const { return dir.Read("Data/Save/settings.cfg"); }
    void Choose(int entry)
    {
        // Entries() first refreshes the list for the current screen; then the highlight is placed
        // and Return chooses it.
        Entries();
        menu->selected = entry;
        Press(SDLK_RETURN);
    }

    CRecordingSink sink;
    std::optional<std::string> savedLanguage;
};

TEST_F(MenuOptions, EachValueChangesWithTheArrowsIsHeardAndKeptAtOnce)
{
    Choose(kMainOptions);
    ASSERT_EQ(game->Screen().state, STATE_OPTIONS);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Effekte: 100", "Ton: an", "Vollbild: aus", "Bildrate: 120",
                                                   "Sprache: Deutsch", "Steuerung", "Gamepad", "Zurueck"}));
    EXPECT_EQ(File(), "") << "nothing written before a change";
    EXPECT_EQ(game->FrameCap(), 120) << "the default cap in play";

    // Cleared so that only the two arrow steps below are counted.
    sink.played.clear();
    Press(SDLK_LEFT);
    Press(SDLK_LEFT);
    EXPECT_EQ(Entries()[0], "Effekte: 80");
    EXPECT_EQ(File(), "effects-volume = 80\n");
    ASSERT_EQ(sink.played.size(), 2u) << "each step heard at once";
    EXPECT_EQ(sink.played.back().sound, SOUND_STAR);
    // Two Left steps go from 100 to 90 to 80, and the second sound plays at 80 / 100 = 0.8.
    EXPECT_FLOAT_EQ(sink.played.back().volume, 0.8f) << "at the new loudness";
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    // Three Right steps from 80 give 90, 100, then stay at 100.
    EXPECT_EQ(Entries()[0], "Effekte: 100") << "no louder than 100";

    Press(SDLK_DOWN); // "Ton"
    Press(SDLK_RETURN);
    EXPECT_EQ(Entries()[1], "Ton: aus");
    EXPECT_FALSE(sink.IsEnabled());
    // The toggle from outside the menu switches sound back on, and the entry and the file follow
    // it.
    game->ToggleSound(); // F3 is the same switch
    EXPECT_TRUE(sink.IsEnabled());
    EXPECT_EQ(Entries()[1], "Ton: an");
    EXPECT_NE(File().find("sound = on\n"), std::string::npos) << File();

    Press(SDLK_DOWN);
    Press(SDLK_DOWN); // "Bildrate"
    // From 120, Right steps to 144, then 250, then unlimited, and a further step stays at
    // unlimited.
    const std::vector<std::string> caps = {"Bildrate: 144", "Bildrate: 250", "Bildrate: unbegrenzt",
                                           "Bildrate: unbegrenzt"};
    for (const std::string& expected : caps) {
        Press(SDLK_RIGHT);
        EXPECT_EQ(Entries()[OPTION_FRAME_CAP], expected);
    }
    EXPECT_EQ(game->FrameCap(), playeroptions::kNoFrameCap);
    Press(SDLK_RETURN); // Return goes round to the first
    EXPECT_EQ(Entries()[OPTION_FRAME_CAP], "Bildrate: 30");
    EXPECT_EQ(game->FrameCap(), 30) << "play takes it at once";

    Press(SDLK_DOWN); // "Sprache"
    Press(SDLK_RIGHT);
    EXPECT_EQ(Entries()[OPTION_LANGUAGE], "Sprache: English");
    // Right on a sub-screen entry neither changes a value nor opens that screen.
    Press(SDLK_DOWN); // "Steuerung": the arrows change nothing there
    Press(SDLK_RIGHT);
    EXPECT_EQ(game->Screen().state, STATE_OPTIONS);
    Screenshot("options-main-menu");

    // Only values that were changed get a line. Fullscreen was never touched and has none.
    EXPECT_EQ(File(), "effects-volume = 100\nsound = on\nframe-cap = 30\nlanguage = en\n");
    Restart();
    Choose(kMainOptions);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Effekte: 100", "Ton: an", "Vollbild: aus", "Bildrate: 30",
                                                   "Sprache: English", "Steuerung", "Gamepad", "Zurueck"}))
        << "read at the next start";
    EXPECT_EQ(game->FrameCap(), 30);
}

TEST_F(MenuOptions, FullScreenSwitchesAtOnceAndIsKept)
{
    Choose(kMainOptions);
    menu->selected = OPTION_FULLSCREEN;
    Press(SDLK_RETURN);
    // Checked before anything else, so the later expectations are not read from a framework that
    // has shut down.
    ASSERT_FALSE(CFramework::Get()->IsShutDown());
    EXPECT_TRUE(CFramework::Get()->IsFullscreen());
    EXPECT_EQ(Entries()[OPTION_FULLSCREEN], "Vollbild: an");
    EXPECT_EQ(File(), "fullscreen = on\n");
    // Left also flips a two-valued option, here back to off, and the file is rewritten at once.
    Press(SDLK_LEFT);
    EXPECT_FALSE(CFramework::Get()->IsFullscreen());
    EXPECT_EQ(File(), "fullscreen = off\n");
}

// Escape and "Zurueck" lead back where the options were opened from, the highlight on the
// entry that opened them.
TEST_F(MenuOptions, EscapeGoesBackWhereThePlayerCameFrom)
{
    struct Case {
        const char* name;
        EScreen from;
        EScreenMode mode;
        int entry; // that opens the screen
        EScreen opened;
        bool escape; // or "Zurueck"
        EScreen back;
        int highlight;
    };
    const Case cases[] = {
        {"main menu, Escape", STATE_MAIN_MENU, MODE_NONE, kMainOptions, STATE_OPTIONS, true, STATE_MAIN_MENU,
         kMainOptions},
        {"main menu, Zurueck", STATE_MAIN_MENU, MODE_NONE, kMainOptions, STATE_OPTIONS, false, STATE_MAIN_MENU,
         kMainOptions},
        {"pause, Escape", STATE_PAUSE, MODE_INTERRUPTED, kPauseOptions, STATE_OPTIONS, true, STATE_PAUSE,
         kPauseOptions},
        {"pause, Zurueck", STATE_PAUSE, MODE_INTERRUPTED, kPauseOptions, STATE_OPTIONS, false, STATE_PAUSE,
         kPauseOptions},
        {"Steuerung, Escape", STATE_OPTIONS, MODE_NONE, OPTION_CONTROLS, STATE_CONTROLS, true, STATE_OPTIONS,
         OPTION_CONTROLS},
        {"Gamepad, Zurueck", STATE_OPTIONS, MODE_INTERRUPTED, OPTION_GAMEPAD, STATE_GAMEPAD, false, STATE_OPTIONS,
         OPTION_GAMEPAD},
    };
    // A level is loaded so that every case, the pause cases included, can check that the world
    // survives the round trip.
    ASSERT_TRUE(game->StartLevel(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.from, c.mode);
        Choose(c.entry);
        ASSERT_EQ(game->Screen().state, c.opened);
        if (c.escape) {
            Press(SDLK_ESCAPE);
        } else {
            // The last entry of each of these lists is "Zurueck".
            Choose(static_cast<int>(Entries().size()) - 1);
        }
        EXPECT_EQ(game->Screen().state, c.back);
        // The mode comes back unchanged as well, so a paused game stays interrupted.
        EXPECT_EQ(game->Screen().mode, c.mode);
        EXPECT_EQ(menu->selected, c.highlight);
        EXPECT_TRUE(game->IsWorldCreated()) << "the level waits behind";
    }
}

TEST_F(MenuOptions, TheOldSoundFileIsFoldedInAtStart)
{
    // The old separate sound file, in its own format, as the only saved setting.
    dir.Write("Data/Save/sound.cfg", "sound off\n");
    Restart();
    EXPECT_FALSE(sink.IsEnabled()) << "the player's choice holds";
    EXPECT_EQ(File(), "sound = off\n");
    // The old file is removed once its value is written to the settings file, so it is never read
    // again.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Data/Save/sound.cfg")) << "read once";
    Choose(kMainOptions);
    EXPECT_EQ(Entries()[OPTION_SOUND], "Ton: aus");
}

} // namespace
