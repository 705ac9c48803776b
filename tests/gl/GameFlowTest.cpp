// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game controller's single-player flow: world creation and destruction, level
// loading, stepping through the six levels, saving scores, one full game frame, and the
// level-1 hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "net/client/Client.h"
#include "render/HintDraw.h"
#include "render/menu/GameMenu.h"
#include "render/play/PlayerCtrlMP.h"
#include "support/GameWorld.h"
#include "support/MenuWorld.h"

namespace {

class Flow : public GameWorld {
protected:
    std::string Highscores() const { return dir.Read("Data/Save/highscore.dat"); }

    // Drains what the window server queued, then queues this event for the next pass.
    static void Queue(SDL_Event queued)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) { }
        ASSERT_EQ(SDL_PushEvent(&queued), 0);
    }
    static void CloseWindow()
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Queue(quit);
    }
    // A fresh program with no save files, as if started anew.
    void Restart()
    {
        game.reset();
        CGameMenu::Release();
        std::filesystem::remove(dir.Path() / "Data/Save/save.dat");
        std::filesystem::remove(dir.Path() / "Data/Save/highscore.dat");
        testing::internal::CaptureStderr(); // the missing save files are reported
        game = std::make_unique<CGame>();
        testing::internal::GetCapturedStderr();
    }
};

TEST_F(Flow, SixLevelsLoadInOrderOneLogLineEachThenTheGameIsDone)
{
    game->StartGame(false);
    game->ResetRound();
    for (int n = 1; n <= 6; ++n) {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->NextLevel());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lade Level " + gamedata::LevelPath(n) + "...\n");
        EXPECT_EQ(game->GetLevelNumber(), n);
        EXPECT_EQ(game->Scores().levelReached, n);
        EXPECT_STREQ(game->GetLevelPath(), gamedata::LevelPath(n).c_str());
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(game->NextLevel());
    EXPECT_FALSE(game->NextLevel());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is loaded after the last level";
    EXPECT_EQ(game->GetLevelNumber(), 7);
    EXPECT_EQ(game->Scores().levelReached, 6);
    EXPECT_NE(game->Screen().state, STATE_QUIT);

    // Choosing an earlier level never lowers the level reached.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(game->LoadLevel(2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game->Scores().levelReached, 6);
}

TEST_F(Flow, ALevelThatCannotBeLoadedEndsTheProgram)
{
    game->StartGame(false);
    std::filesystem::remove(dir.Path() / gamedata::LevelPath(3));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game->LoadLevel(3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not load Level-File: " + gamedata::LevelPath(3) + "\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lade Level " + gamedata::LevelPath(3) + "...\n");
    EXPECT_EQ(game->Screen().state, STATE_QUIT);

    // A path that does not fit is refused whole, not cut to another file's name.
    game->Screen().state = STATE_MAIN_MENU;
    const std::string tooLong = std::string(300, 'a') + ".txt";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game->LoadLevelFromPath(tooLong.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not load Level-File: "), std::string::npos);
    EXPECT_EQ(game->Screen().state, STATE_QUIT);
    EXPECT_STREQ(game->GetLevelPath(), gamedata::LevelPath(3).c_str());
}

TEST_F(Flow, LeavingThroughThePauseMenuSavesWithoutTheLevelsScore)
{
    StartLevel();
    game->SetPlayTime(10.0f);
    Local().fuel = 50.0f;
    ASSERT_TRUE(game->Save(false));
    EXPECT_EQ(Highscores(), "");
    EXPECT_EQ(dir.Read("Data/Save/save.dat"), std::string("\x01\x00\x00\x00player", 10));

    // Nor does a save that may add a score while no completed level has shown one.
    ASSERT_TRUE(game->Save(true));
    EXPECT_EQ(Highscores(), "");
}

TEST_F(Flow, APassClosingTheWindowIsNotPresentedAndCloseEndsTheWorld)
{
    StartLevel();
    CloseWindow();
    const int swaps = CFramework::Get()->SwapCount();
    EXPECT_TRUE(game->Pass());
    EXPECT_EQ(game->Screen().state, STATE_QUIT);
    EXPECT_EQ(CFramework::Get()->SwapCount(), swaps) << "a pass closing the window is not presented";
    EXPECT_FALSE(game->Pass());
    game->Close();
    EXPECT_FALSE(game->IsWorldCreated());
}

// However the game is left, progress is kept; a level's score only once the level-complete
// screen has shown it, and then the very score shown, although a frame has passed since.
TEST_F(Flow, OnlyTheShownScoreOfACompletedLevelIsStored)
{
    enum EScreen { PLAYING, PAUSED, GAME_OVER, LEVEL_COMPLETE };
    enum EExit { CLOSE_WINDOW, PRESS_OK };
    struct Case {
        const char* name;
        EScreen screen;
        EExit exit;
        int32_t stored; // 0: no score
    };
    // Landing after 10 s with 3 lives, 50 fuel and 300 item points shows 10 + 1500 + 500 + 300;
    // the time counted on after the landing frame would give 9 + ... instead.
    const Case cases[] = {
        {"window closed during play", PLAYING, CLOSE_WINDOW, 0},
        {"window closed on the pause menu", PAUSED, CLOSE_WINDOW, 0},
        {"window closed on the game-over screen", GAME_OVER, CLOSE_WINDOW, 0},
        {"window closed on the level-complete screen", LEVEL_COMPLETE, CLOSE_WINDOW, 2310},
        {"OK on the level-complete screen", LEVEL_COMPLETE, PRESS_OK, 2310},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CTimer::Get()->frameTime = 0.02f;
        StartLevel();
        game->SetPlayTime(10.0f);
        Local().fuel = 50.0f;
        Local().itemScore = 300;
        if (c.screen == PAUSED) {
            game->Screen().Set(STATE_PAUSE, MODE_INTERRUPTED);
        } else if (c.screen == GAME_OVER) {
            Local().lives = -1;
            game->Screen().Set(STATE_GAME_OVER, MODE_NONE);
        } else if (c.screen == LEVEL_COMPLETE) {
            Level().PlaceAt(gamedata::kGoal.x, gamedata::kGoal.z, gamedata::kGoal.k);
            game->Frame();
            ASSERT_EQ(game->Screen().state, STATE_LEVEL_COMPLETE);
        }

        testing::internal::CaptureStdout(); // the next level's log line
        if (c.exit == CLOSE_WINDOW) {
            CloseWindow();
            EXPECT_TRUE(game->Pass()); // the frame runs before the close is seen
            EXPECT_FALSE(game->Pass());
            game->Close();
        } else {
            Queue(KeyDown(SDLK_RETURN));
            EXPECT_TRUE(game->Pass());
            EXPECT_EQ(game->GetLevelNumber(), 2);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(dir.Read("Data/Save/save.dat"), std::string("\x01\x00\x00\x00player", 10));
        EXPECT_EQ(Highscores(), c.stored == 0 ? "" : gamedata::LevelPath(1) + " " + std::to_string(c.stored) + "\n");
    }
}

// Landing on level 1 with the figures above; the screen tells what the landing brings,
// worked out before "OK" saves it.
TEST_F(Flow, TheLevelCompleteScreenTellsOfARecordAndALevelOpenedForTheFirstTime)
{
    struct Case {
        const char* name;
        std::optional<int32_t> best; // level 1's best before
        int32_t reached;             // the highest level reached before
        bool record;
        int unlocked;
    };
    const Case cases[] = {
        {"a new player's first landing", std::nullopt, 1, true, 2},
        {"the best beaten", 500, 1, true, 2},
        {"below the best, the next level open already", 5000, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CTimer::Get()->frameTime = 0.02f;
        StartLevel();
        game->Scores().levelReached = c.reached;
        if (c.best.has_value()) {
            game->Scores().bestScores[gamedata::LevelPath(1)] = *c.best;
        }
        game->SetPlayTime(10.0f);
        Local().fuel = 50.0f;
        Local().itemScore = 300;
        Level().PlaceAt(gamedata::kGoal.x, gamedata::kGoal.z, gamedata::kGoal.k);
        game->Frame();
        ASSERT_EQ(game->Screen().state, STATE_LEVEL_COMPLETE);

        const CompletedLevel shown = game->HoldCompletedLevel();
        EXPECT_EQ(shown.total, 2310);
        EXPECT_EQ(shown.news.newRecord, c.record);
        EXPECT_EQ(shown.news.previousBest, c.best);
        EXPECT_EQ(shown.news.unlockedLevel, c.unlocked);

        testing::internal::CaptureStdout(); // the next level's log line
        Queue(KeyDown(SDLK_RETURN));
        EXPECT_TRUE(game->Pass());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(game->GetLevelNumber(), 2);
        EXPECT_EQ(game->Scores().levelReached, std::max(c.reached, 2));
        EXPECT_EQ(game->Scores().bestScores[gamedata::LevelPath(1)], std::max(c.best.value_or(0), 2310));
    }
}

// Again, from the pause menu or after the game is lost: the same level from its start with
// a fresh round, read anew from its file, and nothing of the attempt given up is stored.
TEST_F(Flow, PlayingTheLevelAgainIsAFreshRoundOnTheSameLevel)
{
    struct Case {
        const char* name;
        EScreen state;
        EScreenMode mode;
        int lives;
    };
    const Case cases[] = {
        {"pause, Level neu starten", STATE_PAUSE, MODE_INTERRUPTED, 1},
        {"game over, Nochmal versuchen", STATE_GAME_OVER, MODE_NONE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CTimer::Get()->frameTime = 0.02f;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->StartLevel(3));
        testing::internal::GetCapturedStdout();
        game->SetPlayTime(40.0f);
        Local().itemScore = 300;
        Local().landingScore = 900;
        Local().lives = c.lives;
        Level().grid[gamedata::kStar.x][gamedata::kStar.z][gamedata::kStar.k].type = CELL_BLOCK; // the star taken
        Place(3.0f, 2.5f, 5.0f);
        game->Screen().Set(c.state, c.mode);

        testing::internal::CaptureStdout();
        Queue(KeyDown(SDLK_DOWN));
        EXPECT_TRUE(game->Pass());
        Queue(KeyDown(SDLK_RETURN));
        EXPECT_TRUE(game->Pass());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lade Level " + gamedata::LevelPath(3) + "...\n");

        EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
        EXPECT_EQ(game->Screen().mode, MODE_PLAYING);
        EXPECT_EQ(game->GetLevelNumber(), 3);
        EXPECT_STREQ(game->GetLevelPath(), gamedata::LevelPath(3).c_str());
        EXPECT_EQ(Local().lives, 3);
        EXPECT_EQ(Local().itemScore, 0);
        EXPECT_EQ(Local().landingScore, 0);
        EXPECT_FLOAT_EQ(game->GetPlayTime(), 0.0f);
        EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(gamedata::kStart.x));
        EXPECT_FLOAT_EQ(Local().positionZ, static_cast<float>(gamedata::kStart.z));
        EXPECT_EQ(Level().grid[gamedata::kStar.x][gamedata::kStar.z][gamedata::kStar.k].type, CELL_STAR);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Data/Save/save.dat")) << "nothing saved on the way";

        EXPECT_TRUE(game->Pass()); // the first frame of the new attempt
        EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
        game->Close();
        EXPECT_EQ(Highscores(), "") << "the given-up attempt's score";
    }
}

TEST_F(Flow, ClosingTheWindowBeforeAnyTimePassedStoresNoScore)
{
    StartLevel();
    game->Close();
    EXPECT_EQ(Highscores(), "");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data/Save/save.dat"));
}

TEST_F(Flow, StartingAgainKeepsTheWorldAndEndingLeavesNothingPointingIntoIt)
{
    StartLevel();
    const CPlayerCtrl* player = game->GetPlayer();
    game->StartGame(false);
    EXPECT_EQ(game->GetPlayer(), player) << "a second start changes nothing";

    Local().explodeTimer = 2.0f;
    game->EndGame();
    EXPECT_FALSE(game->IsWorldCreated());
    EXPECT_EQ(game->GetPlayer(), nullptr);
    EXPECT_EQ(game->GetLevel(), nullptr);
    EXPECT_EQ(game->GetHud(), nullptr);
    EXPECT_EQ(game->GetPlayerState(), nullptr);
    // What may still run after a world ended reads nothing of it.
    game->Frame();
    game->ResetRound();
    EXPECT_TRUE(game->Save(true));
    game->EndGame();

    game->StartGame(false);
    ASSERT_TRUE(game->IsWorldCreated());
    EXPECT_EQ(Local().lives, 3);
}

TEST_F(Flow, ARaceWorldFliesAgainstTheClientsRacersAndTakesTheClientWithIt)
{
    game->StartGame(true);
    ASSERT_TRUE(game->IsWorldCreated());
    EXPECT_TRUE(game->IsRace());
    ASSERT_NE(game->ExistingClient(), nullptr);
    EXPECT_NE(dynamic_cast<CPlayerCtrlMP*>(game->GetPlayer()), nullptr);
    EXPECT_TRUE(game->GetLevel()->raceMode);
    const auto& race = dynamic_cast<const CPlayerCtrlMP&>(*game->GetPlayer());
    EXPECT_EQ(game->GetLevel()->otherTaxis, &race.Race().Racers()) << "the controller's copy, not the client's records";
    EXPECT_EQ(game->GetLevel()->taxi, game->GetPlayerState());
    EXPECT_EQ(game->GetRaceEndCountdown(), 300);
    game->StartGame(false);
    EXPECT_TRUE(game->IsRace()) << "a second start changes nothing";

    game->EndGame();
    EXPECT_FALSE(game->IsWorldCreated());
    EXPECT_EQ(game->GetPlayer(), nullptr);
    EXPECT_EQ(game->ExistingClient(), nullptr) << "a race world takes its client along";
    EXPECT_EQ(game->ExistingServer(), nullptr);

    // A single-player world keeps a client the menus made.
    game->GetClient();
    game->StartGame(false);
    game->EndGame();
    EXPECT_NE(game->ExistingClient(), nullptr);
}

TEST_F(Flow, AGameFrameDrawsLevelTaxiAndDisplayAndCountsTime)
{
    StartLevel();
    Local().fuel = 15.0f; // low: the blinking warning joins the frame
    game->GetHud()->blinkTime = 0.69f;
    game->Frame();
    Screenshot("game-frame");
    EXPECT_FLOAT_EQ(game->GetPlayTime(), 0.02f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The taxi (yellow) stands on the start platform in the middle of the view.
    int yellow = 0;
    for (int x = 300; x < 500; x += 2) {
        for (int y = 200; y < 400; y += 2) {
            const Rgb c = Pixel(x, y);
            yellow += c[0] > 120 && c[1] > 120 && c[2] < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 20) << "the taxi";
    EXPECT_GT(Pixel(86, 24)[0], 60) << "the fuel bar, reddish when low";
    int text = 0;
    for (int x = 300; x < 500; ++x) {
        for (int y = 100; y < 118; ++y) {
            const Rgb c = Pixel(x, y);
            text += c[1] > 200 && c[0] < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 30) << "the low-fuel warning";
}

// The level-1 hints reach the screen from the game frame: the take-off hint on the start
// platform of a new player, kept as shown; none once shown, none on a later level.
TEST_F(Flow, LevelOneShowsANewPlayerTheTakeOffHintOnceAndLaterLevelsNone)
{
    // The hint's first line is yellow; nothing else in the panel's place is.
    const auto hintText = [] {
        int count = 0;
        for (int x = hintdraw::kLeft; x < hintdraw::kLeft + hintdraw::kWidth; x += 2) {
            for (int y = hintdraw::kBottom + 30; y < hintdraw::kBottom + hintdraw::kHeight; ++y) {
                const Rgb c = Pixel(x, y);
                count += c[0] > 200 && c[1] > 170 && c[2] < 120 ? 1 : 0;
            }
        }
        return count;
    };
    const std::filesystem::path file = dir.Path() / "Data/Save/hints.cfg";

    // The level list can start a later level: no hints there.
    StartLevel();
    game->ResetRound();
    ASSERT_TRUE(game->LoadLevel(2));
    game->Frame();
    EXPECT_EQ(hintText(), 0) << "level 2";
    EXPECT_FALSE(std::filesystem::exists(file));

    game->EndToMainMenu();
    StartLevel();
    game->Frame();
    Screenshot("hint-take-off");
    EXPECT_GT(hintText(), 100) << "level 1, on the start platform";
    EXPECT_EQ(ReadFile(file), "take-off\n");

    // The next start of the program knows it.
    game->EndToMainMenu();
    testing::internal::CaptureStderr();
    game = std::make_unique<CGame>();
    testing::internal::GetCapturedStderr();
    StartLevel();
    game->Frame();
    EXPECT_EQ(hintText(), 0) << "shown before";
}

} // namespace
