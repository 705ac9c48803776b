// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menus as the player meets them: keys in, screens and game operations out.
// Each test runs the real game controller in a private folder with small data files.
// QUBLO_SCREENSHOT_DIR=dir saves a picture of every screen as BMP.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "render/FrozenFrame.h"
#include "render/Particle.h"
#include "render/game/Game.h"
#include "render/menu/GameMenu.h"
#include "render/play/PlayerCtrl.h"
#include "support/GameData.h"
#include "support/GlWindow.h"
#include "support/MenuWorld.h"
#include "support/TempDir.h"
#include "view/Gamepad.h"
#include "view/HelpPages.h"
#include "view/KeyBindings.h"
#include "view/ScreenState.h"

namespace {

namespace fs = std::filesystem;

using gamedata::kLevel;

class Menu : public MenuWorld {
protected:
    // A one-pixel line drawn on a pixel border may land on either side of it.
    static bool LineNear(int x, int y, bool horizontal, const Rgb& colour)
    {
        for (int d = -1; d <= 1; ++d) {
            if (Near(horizontal ? Pixel(x, y + d) : Pixel(x + d, y), colour)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Menu, UpAndDownWrapAroundTheListAndEntriesSideBySideFollowLeftAndRight)
{
    ASSERT_EQ(Entries().size(), 7u); // main menu
    Press(SDLK_UP);
    EXPECT_EQ(menu->selected, 6);
    Press(SDLK_DOWN);
    EXPECT_EQ(menu->selected, 0);
    Press(SDLK_RIGHT); // a list one below the other keeps Left and Right out
    EXPECT_EQ(menu->selected, 0);

    ASSERT_TRUE(game->StartLevel(2));
    Show(STATE_GAME_OVER, MODE_NONE);
    ASSERT_EQ(Entries().size(), 2u);
    Press(SDLK_RIGHT);
    EXPECT_EQ(menu->selected, 1);
    Press(SDLK_RIGHT);
    EXPECT_EQ(menu->selected, 0);
    Press(SDLK_LEFT);
    EXPECT_EQ(menu->selected, 1);
    game->EndToMainMenu();

    Show(STATE_PAUSE, MODE_INTERRUPTED);
    ASSERT_EQ(Entries().size(), 4u);
    menu->selected = 3;
    Press(SDLK_DOWN);
    EXPECT_EQ(menu->selected, 0);
    Press(SDLK_UP);
    EXPECT_EQ(menu->selected, 3);
}

TEST_F(Menu, AHighlightOutsideTheListChoosesNothingAndComesBackWithTheKeys)
{
    // Escape from a longer list keeps the highlight: here past the pause menu's four entries.
    Show(STATE_PAUSE, MODE_INTERRUPTED);
    menu->selected = 7;
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_PAUSE);
    Press(SDLK_UP);
    EXPECT_EQ(menu->selected, 3);
    menu->selected = 7;
    Press(SDLK_DOWN);
    EXPECT_EQ(menu->selected, 0);
}

TEST_F(Menu, EscapeLeadsWhereTheScreenSays)
{
    struct Case {
        EScreen state;
        EScreenMode mode;
        EScreen newState;
        EScreenMode newMode;
    };
    const Case cases[] = {
        {STATE_MAIN_MENU, MODE_NONE, STATE_QUIT, MODE_NONE},
        {STATE_PAUSE, MODE_INTERRUPTED, STATE_IN_GAME, MODE_PLAYING},
        {STATE_HELP, MODE_INTERRUPTED, STATE_IN_GAME, MODE_PLAYING},
        {STATE_HELP, MODE_NONE, STATE_MAIN_MENU, MODE_NONE},
        {STATE_LEVEL_SELECT, MODE_NONE, STATE_MAIN_MENU, MODE_NONE},
        {STATE_CREDITS, MODE_NONE, STATE_MAIN_MENU, MODE_NONE},
        {STATE_GAME_OVER, MODE_NONE, STATE_GAME_OVER, MODE_NONE},
        {STATE_LEVEL_COMPLETE, MODE_NONE, STATE_LEVEL_COMPLETE, MODE_NONE},
        {STATE_ALL_LEVELS_DONE, MODE_NONE, STATE_ALL_LEVELS_DONE, MODE_NONE},
        {STATE_UNUSED, MODE_NONE, STATE_UNUSED, MODE_NONE},
    };
    for (const Case& c : cases) {
        Show(c.state, c.mode);
        menu->selected = 3;
        Press(SDLK_ESCAPE);
        EXPECT_EQ(game->Screen().state, c.newState) << "from state " << c.state;
        EXPECT_EQ(game->Screen().mode, c.newMode) << "from state " << c.state;
        EXPECT_EQ(menu->selected, 3) << "Escape keeps the highlight, from state " << c.state;
    }
}

TEST_F(Menu, HelpOpenedWithF1ReturnsToTheGame)
{
    Show(STATE_IN_GAME, MODE_PLAYING);
    const SDL_Event f1 = KeyDown(SDLK_F1);
    CFramework::Get()->SetEvent(&f1);
    game->HandleGameKeys();
    CFramework::Get()->SetEvent(nullptr);
    ASSERT_EQ(game->Screen().state, STATE_HELP);
    ASSERT_EQ(game->Screen().mode, MODE_INTERRUPTED);

    EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Weiter"}));
    Press(SDLK_RETURN); // "Zurueck" goes back without touching the mode
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    EXPECT_EQ(game->Screen().mode, MODE_INTERRUPTED);

    Show(STATE_HELP, MODE_NONE); // opened from the main menu
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
}

TEST_F(Menu, HelpPagesTurnWithWeiterAndTheArrowsAndZurueckStillLeaves)
{
    const int pages = helppages::Count();
    Show(STATE_MAIN_MENU, MODE_NONE);
    menu->selected = 3; // "Hilfe"
    Press(SDLK_RETURN);
    ASSERT_EQ(game->Screen().state, STATE_HELP);
    EXPECT_EQ(menu->helpPage, 0);

    Press(SDLK_DOWN); // "Weiter"
    for (int page = 1; page < pages; ++page) {
        Press(SDLK_RETURN);
        EXPECT_EQ(menu->helpPage, page);
        EXPECT_EQ(game->Screen().state, STATE_HELP);
        EXPECT_EQ(menu->selected, 1) << "Return keeps turning pages";
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Von vorn"})) << "the last page";
    Press(SDLK_RETURN);
    EXPECT_EQ(menu->helpPage, 0);

    Press(SDLK_LEFT);
    EXPECT_EQ(menu->helpPage, pages - 1);
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    EXPECT_EQ(menu->helpPage, 1);
    Press(SDLK_UP); // "Zurueck" leaves from any page
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);

    Press(SDLK_RIGHT); // the arrows turn nothing elsewhere
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    menu->selected = 3;
    Press(SDLK_RETURN);
    EXPECT_EQ(menu->helpPage, 0) << "the help opens at its first page again";

    // Escape from a later page keeps its way back, in play as from the main menu.
    Press(SDLK_RIGHT);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    Show(STATE_HELP, MODE_INTERRUPTED);
    Press(SDLK_RIGHT);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    EXPECT_EQ(game->Screen().mode, MODE_PLAYING);
}

TEST_F(Menu, TextFieldTakesOneCharacterKeyNamesUpToItsLength)
{
    menu->textValues = {""};
    menu->BeginTextField(nullptr, 10, 0);
    Press(SDLK_a, KMOD_LSHIFT);
    Press(SDLK_b);
    Press(SDLK_c, KMOD_RSHIFT);
    Press(SDLK_1);
    Press(SDLK_SPACE);
    Press(SDLK_PERIOD);
    EXPECT_EQ(menu->textValues[0], "abc1.");

    Press(SDLK_DOWN); // navigation is off while a field is edited
    EXPECT_EQ(menu->selected, 0);
    for (SDLKey key : {SDLK_KP1, SDLK_LSHIFT, SDLK_F3, SDLK_x, SDLK_MINUS, SDLK_SLASH, SDLK_z, SDLK_9}) {
        Press(key);
    }
    EXPECT_EQ(menu->textValues[0], "abc1.x-/z9");
    Press(SDLK_q); // full
    EXPECT_EQ(menu->textValues[0], "abc1.x-/z9");
    Press(SDLK_BACKSPACE);
    EXPECT_EQ(menu->textValues[0], "abc1.x-/z");

    Press(SDLK_ESCAPE); // ends editing like Return, keeping the text
    EXPECT_EQ(menu->activeField, -1);
    EXPECT_EQ(menu->textValues[0], "abc1.x-/z");
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);

    menu->textValues = {""};
    menu->BeginTextField(nullptr, 5, 0);
    for (int i = 0; i < 3; ++i) {
        Press(SDLK_BACKSPACE); // nothing to remove
    }
    menu->textValues.clear(); // the screen refilled its values: editing ends, nothing breaks
    Press(SDLK_a);
    EXPECT_EQ(menu->activeField, -1);
    menu->BeginTextField(nullptr, 5, 3); // no such value
    EXPECT_EQ(menu->activeField, -1);
}

// The colon of "host:port": its own key on some keyboards, Shift with the semicolon key on
// others. Only Shift makes the semicolon key a colon.
TEST_F(Menu, TextFieldTakesTheColonFromEitherKey)
{
    struct Case {
        SDLKey key;
        SDLMod mod;
        bool colon;
    };
    const Case cases[] = {
        {SDLK_COLON, KMOD_NONE, true},      {SDLK_SEMICOLON, KMOD_LSHIFT, true}, {SDLK_SEMICOLON, KMOD_RSHIFT, true},
        {SDLK_SEMICOLON, KMOD_NONE, false}, {SDLK_SEMICOLON, KMOD_LCTRL, false}, {SDLK_PERIOD, KMOD_LSHIFT, false},
    };
    for (const Case& c : cases) {
        menu->textValues = {"host"};
        menu->BeginTextField(nullptr, 10, 0);
        Press(c.key, c.mod);
        EXPECT_EQ(menu->textValues[0] == "host:", c.colon) << "key " << c.key << " mod " << c.mod;
        Press(SDLK_RETURN);
    }
    menu->textValues = {"123456789"};
    menu->BeginTextField(nullptr, 10, 0);
    Press(SDLK_SEMICOLON, KMOD_LSHIFT);
    Press(SDLK_SEMICOLON, KMOD_LSHIFT); // full
    EXPECT_EQ(menu->textValues[0], "123456789:");
}

TEST_F(Menu, LevelSelectionOffersLevelsUpToTheHighestReached)
{
    game->Scores().levelReached = 2;
    game->Scores().bestScores["Data/Levels/taxi/taxi2.txt"] = 350;
    game->Scores().bestScores["Data/Levels/taxi/taxi3.txt"] = 90;
    // Names the game could not load by their number are not offered.
    for (const char* odd : {"taxi.txt", "taxi01.txt", "taxi2.old.txt", "taxix.txt", "taxi99999999999.txt"}) {
        dir.Write(std::string("Data/Levels/taxi/") + odd, kLevel);
    }
    Show(STATE_LEVEL_SELECT, MODE_NONE);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Level 1 (0 Punkte)", "Level 2 (350 Punkte)", "Zurueck"}));

    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_EQ(game->GetLevelNumber(), 2);
    EXPECT_STREQ(game->GetLevelPath(), "Data/Levels/taxi/taxi2.txt");
    EXPECT_TRUE(game->IsWorldCreated());
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    EXPECT_EQ(game->Screen().mode, MODE_PLAYING);
}

// A new player finds level 1 on the list; a level file's title comment names its entry.
TEST_F(Menu, LevelSelectionOffersLevelOneFromTheFirstStartAndShowsTitles)
{
    ASSERT_EQ(game->Scores().levelReached, 0);
    Show(STATE_LEVEL_SELECT, MODE_NONE);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Level 1 (0 Punkte)", "Zurueck"}));

    game->Scores().levelReached = 3;
    game->Scores().bestScores["Data/Levels/taxi/taxi1.txt"] = 1;
    game->Scores().bestScores["Data/Levels/taxi/taxi3.txt"] = 2310;
    dir.Write("Data/Levels/taxi/taxi1.txt", std::string("// Titel: Flugschule\n") + kLevel);
    dir.Write("Data/Levels/taxi/taxi3.txt", std::string("// Titel: Tunnel\aflug\n") + kLevel); // refused
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Level 1: Flugschule (1 Punkt)", "Level 2 (0 Punkte)",
                                                   "Level 3 (2310 Punkte)", "Zurueck"}));
    Press(SDLK_RETURN);
    EXPECT_STREQ(game->GetLevelPath(), "Data/Levels/taxi/taxi1.txt") << "the titled file loads as any other";
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
}

// "Level neu starten" and "Nochmal versuchen" belong to single play; a race's pause menu
// keeps its three entries, each doing what it did.
// The pause screen also says, in a race only, that the others race on while it is open.
TEST_F(Menu, OnlySinglePlayOffersTheLevelAgain)
{
    // Pixels of the bright green note line above the entries.
    const auto PauseNotePixels = [] {
        int count = 0;
        for (int x = 200; x < 440; ++x) {
            for (int y = 376; y < 394; ++y) {
                count += Near(Pixel(x, y), Rgb{0, 230, 0}, 40) ? 1 : 0;
            }
        }
        return count;
    };
    ASSERT_TRUE(game->StartLevel(2));
    Show(STATE_PAUSE, MODE_INTERRUPTED);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Weiter", "Level neu starten", "Zum Hauptmenu", "Optionen",
                                                   "Programm beenden"}));
    EXPECT_EQ(PauseNotePixels(), 0) << "alone, nothing goes on";
    Show(STATE_GAME_OVER, MODE_NONE);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"OK", "Nochmal versuchen"}));
    game->EndToMainMenu();

    dir.Write("Data/Levels/race/race1.txt", kLevel);
    game->StartGame(true);
    game->DeleteClient(); // no server has handed out a start: the level's own start serves
    ASSERT_TRUE(game->LoadLevel(1));
    EXPECT_FALSE(game->RestartLevel());
    Show(STATE_PAUSE, MODE_INTERRUPTED);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Weiter", "Zum Hauptmenu", "Optionen", "Programm beenden"}));
    EXPECT_GT(PauseNotePixels(), 40) << "Das Rennen laeuft weiter!";
    Screenshot("pause-race");
    menu->selected = 1;
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    EXPECT_FALSE(game->IsWorldCreated());
}

TEST_F(Menu, LevelSelectionWithoutLevelFilesOffersOnlyTheWayBack)
{
    game->Scores().levelReached = 6;
    fs::remove_all(dir.Path() / "Data/Levels/taxi");
    fs::create_directories(dir.Path() / "Data/Levels/taxi");
    Show(STATE_LEVEL_SELECT, MODE_NONE);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Zurueck"});
    menu->selected = 4; // left over from a longer list
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_LEVEL_SELECT);
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    EXPECT_FALSE(game->IsWorldCreated());
}

TEST_F(Menu, EveryScreenHasItsTitleLineAndEntries)
{
    struct Case {
        EScreen state;
        EScreenMode mode;
        const char* name;
        size_t entries;
    };
    const Case cases[] = {
        {STATE_MAIN_MENU, MODE_NONE, "main", 7},
        {STATE_PAUSE, MODE_INTERRUPTED, "pause", 5},
        {STATE_OPTIONS, MODE_NONE, "options", 8},
        {STATE_OPTIONS, MODE_INTERRUPTED, "options-in-game", 8},
        {STATE_CONTROLS, MODE_NONE, "controls", KEY_ACTION_COUNT + 2},
        {STATE_GAMEPAD, MODE_NONE, "gamepad", PAD_ACTION_COUNT + 4},
        {STATE_HELP, MODE_NONE, "help", 2},
        {STATE_HELP, MODE_INTERRUPTED, "help-in-game", 2},
        {STATE_LEVEL_SELECT, MODE_NONE, "levels", 2},
        {STATE_MULTIPLAYER, MODE_NONE, "multiplayer", 5},
        {STATE_GAME_OVER, MODE_NONE, "game-over", 2},
        {STATE_LEVEL_COMPLETE, MODE_NONE, "level-complete", 1},
        {STATE_ALL_LEVELS_DONE, MODE_NONE, "all-done", 1},
        {STATE_CREDITS, MODE_NONE, "credits", 1},
    };
    game->StartGame(false);
    game->ResetRound();
    ASSERT_TRUE(game->NextLevel());
    game->GetPlayerState()->itemScore = 300;
    for (const Case& c : cases) {
        Show(c.state, c.mode);
        menu->dimFrames = 0;
        game->Frame(); // the game behind the screens that show it
        menu->Draw();
        EXPECT_EQ(menu->entries.size(), c.entries) << c.name;
        EXPECT_TRUE(LineNear(600, 400, true, Rgb{0, 150, 0})) << c.name << ": title line";
        Screenshot(std::string("menu-") + c.name);
        Frame(nullptr);
    }
    Show(STATE_UNUSED, MODE_NONE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    menu->Draw();
    EXPECT_TRUE(menu->entries.empty());
    EXPECT_FALSE(LineNear(600, 400, true, Rgb{0, 150, 0})) << "state 15 draws nothing";
}

TEST_F(Menu, OverTheGameTheKeptPictureDimsAroundADarkPanel)
{
    // The last game frame: light grey all over.
    glClearColor(0.8f, 0.8f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    CFrozenFrame::Get()->Capture();
    Show(STATE_PAUSE, MODE_INTERRUPTED);
    Frame(nullptr);
    EXPECT_LT(Pixel(90, 110)[0], 30) << "the panel is dark from the first frame";
    EXPECT_GT(Pixel(60, 110)[0], 180) << "the game around it only begins to dim";
    for (int frame = 1; frame < 20; ++frame) {
        Frame(nullptr);
    }
    EXPECT_EQ(menu->dimFrames, 16);
    EXPECT_TRUE(Near(Pixel(60, 110), Rgb{92, 92, 92}, 4)) << "after 16 frames the game holds at under half";
    EXPECT_TRUE(Near(Pixel(90, 110), Rgb{14, 14, 14}, 4)) << "in the panel a shadow of it";
    EXPECT_TRUE(LineNear(80, 300, false, Rgb{0, 200, 0})) << "outline";
    // A switch to full screen and back empties the buffer and may take the texture with
    // the old context: the kept picture comes back all the same.
    CFramework::Get()->ToggleFullscreen();
    CFramework::Get()->ToggleFullscreen();
    ASSERT_FALSE(CFramework::Get()->IsShutDown());
    Frame(nullptr);
    EXPECT_TRUE(Near(Pixel(60, 110), Rgb{92, 92, 92}, 4)) << "after the switch";
}

// What each entry of the screens around a level does to the game: which state follows,
// whether the world and the level number remain, and what reaches the save files.
TEST_F(Menu, ScreenActionsRunTheGamesOperations)
{
    enum ESaved { NOT_SAVED, SAVED_WITHOUT_SCORE, SAVED_WITH_SCORE };
    struct Case {
        const char* name;
        int level; // loaded before the screen shows
        EScreen state;
        EScreenMode mode;
        int entry;
        EScreen newState;
        EScreenMode newMode;
        bool world;
        int newLevel;
        ESaved saved;
    };
    const Case cases[] = {
        {"pause, Weiter", 1, STATE_PAUSE, MODE_INTERRUPTED, 0, STATE_IN_GAME, MODE_PLAYING, true, 1, NOT_SAVED},
        {"pause, Level neu starten", 3, STATE_PAUSE, MODE_INTERRUPTED, 1, STATE_IN_GAME, MODE_PLAYING, true, 3,
         NOT_SAVED},
        {"pause, Zum Hauptmenu", 1, STATE_PAUSE, MODE_INTERRUPTED, 2, STATE_MAIN_MENU, MODE_NONE, false, 0,
         SAVED_WITHOUT_SCORE},
        {"pause, Optionen", 1, STATE_PAUSE, MODE_INTERRUPTED, 3, STATE_OPTIONS, MODE_INTERRUPTED, true, 1, NOT_SAVED},
        {"pause, Programm beenden", 1, STATE_PAUSE, MODE_INTERRUPTED, 4, STATE_QUIT, MODE_INTERRUPTED, false, 0,
         SAVED_WITHOUT_SCORE},
        {"level complete", 1, STATE_LEVEL_COMPLETE, MODE_NONE, 0, STATE_IN_GAME, MODE_PLAYING, true, 2,
         SAVED_WITH_SCORE},
        {"last level complete", 6, STATE_LEVEL_COMPLETE, MODE_NONE, 0, STATE_ALL_LEVELS_DONE, MODE_NONE, true, 7,
         SAVED_WITH_SCORE},
        {"all levels done", 6, STATE_ALL_LEVELS_DONE, MODE_NONE, 0, STATE_MAIN_MENU, MODE_NONE, false, 0,
         SAVED_WITHOUT_SCORE},
        {"game over", 1, STATE_GAME_OVER, MODE_NONE, 0, STATE_MAIN_MENU, MODE_NONE, false, 0, NOT_SAVED},
        {"game over, Nochmal versuchen", 4, STATE_GAME_OVER, MODE_NONE, 1, STATE_IN_GAME, MODE_PLAYING, true, 4,
         NOT_SAVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.Path() / "Data/Save/save.dat");
        fs::remove(dir.Path() / "Data/Save/highscore.dat");
        game->EndGame();
        game->Scores().bestScores.clear();
        game->StartGame(false);
        game->ResetRound();
        ASSERT_TRUE(game->LoadLevel(c.level));
        game->SetPlayTime(10.0f); // landed after 10 s: the level has a score to keep
        game->GetPlayer()->ComputeScore();
        const std::string key = game->GetLevelPath();
        Show(c.state, c.mode);
        ASSERT_GT(Entries().size(), static_cast<size_t>(c.entry));
        menu->selected = c.entry;
        Press(SDLK_RETURN);

        EXPECT_EQ(game->Screen().state, c.newState);
        EXPECT_EQ(game->Screen().mode, c.newMode);
        EXPECT_EQ(game->IsWorldCreated(), c.world);
        EXPECT_EQ(game->GetLevelNumber(), c.newLevel);
        if (c.newLevel == 0) {
            EXPECT_STREQ(game->GetLevelPath(), "");
        }
        EXPECT_EQ(fs::exists(dir.Path() / "Data/Save/save.dat"), c.saved != NOT_SAVED);
        const std::string scores = dir.Read("Data/Save/highscore.dat");
        EXPECT_EQ(scores.rfind(key + " ", 0) == 0, c.saved == SAVED_WITH_SCORE) << scores;
    }
}

// A red line below the main menu's entries, beside the level-complete screen's "OK".
TEST_F(Menu, AFailedSaveIsToldOnTheNextMenuScreensUntilASaveSucceeds)
{
    const auto showsSaveFailure = [this] {
        menu->Draw();
        bool shown = false;
        for (int y = 96; y < 136 && !shown; ++y) {
            for (int x = 100; x < 540 && !shown; ++x) {
                shown = Near(Pixel(x, y), Rgb{230, 0, 0});
            }
        }
        Frame(nullptr);
        return shown;
    };
    const auto leaveThroughThePause = [this] {
        ASSERT_TRUE(game->StartLevel(1));
        Show(STATE_PAUSE, MODE_INTERRUPTED);
        Entries();
        menu->selected = 2; // Zum Hauptmenu, which saves
        Press(SDLK_RETURN);
        ASSERT_EQ(game->Screen().state, STATE_MAIN_MENU);
    };
    const std::string oldSave("\x03\x00\x00\x00PILOT", 9);
    dir.Write("Data/Save/save.dat", oldSave);
    ASSERT_FALSE(showsSaveFailure());

    fs::create_directory(dir.Path() / "Data/Save/highscore.dat"); // a folder in the way
    testing::internal::CaptureStderr();
    leaveThroughThePause();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nicht"), std::string::npos);
    EXPECT_TRUE(showsSaveFailure()) << "on the main menu";
    Screenshot("save-failed-main-menu");
    EXPECT_EQ(dir.Read("Data/Save/save.dat"), oldSave) << "the old progress stays";

    ASSERT_TRUE(game->StartLevel(1));
    game->SetPlayTime(10.0f);
    game->GetPlayer()->ComputeScore();
    Show(STATE_LEVEL_COMPLETE);
    EXPECT_TRUE(showsSaveFailure()) << "after the next level";
    Screenshot("save-failed-level-complete");
    game->EndToMainMenu();

    fs::remove(dir.Path() / "Data/Save/highscore.dat");
    leaveThroughThePause();
    EXPECT_FALSE(showsSaveFailure()) << "gone once a save succeeds";
}

TEST_F(Menu, StartBeginsWithLevelOneAndStaysOnTheQuitStateWhenItCannotLoad)
{
    Press(SDLK_RETURN); // "Start"
    EXPECT_EQ(game->GetLevelNumber(), 1);
    EXPECT_STREQ(game->GetLevelPath(), "Data/Levels/taxi/taxi1.txt");
    EXPECT_TRUE(game->IsWorldCreated());
    EXPECT_EQ(game->Scores().levelReached, 1);
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    EXPECT_EQ(game->Screen().mode, MODE_PLAYING);

    // Back through the pause menu, then the first level file is gone.
    Show(STATE_PAUSE, MODE_INTERRUPTED);
    menu->selected = 2;
    Press(SDLK_RETURN);
    ASSERT_EQ(game->Screen().state, STATE_MAIN_MENU);
    fs::remove(dir.Path() / "Data/Levels/taxi/taxi1.txt");
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_QUIT);
}

TEST_F(Menu, MultiplayerMenuGoesBackToTheMainMenu)
{
    ASSERT_TRUE(game->StartLevel(4)); // a level left behind
    game->EndGame();
    Show(STATE_MULTIPLAYER, MODE_NONE);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Spieler Einstellungen", "LAN-Spiel erstellen",
                                                   "Internet Spiel erstellen", "Spiel beitreten", "Zurueck"}));
    menu->selected = 4;
    Press(SDLK_RETURN);
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_EQ(game->GetLevelNumber(), 0);
}

} // namespace
