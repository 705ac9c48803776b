// The game controller's single-player flow: world creation and destruction, level
// loading, stepping through the six levels, saving scores, and one full game frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/GameWorld.h"

namespace {

class Flow : public GameWorld {
protected:
    std::string Highscores() const { return dir.Read("Data/Save/highscore.dat"); }

    // Drains what the window server queued, then queues a window close.
    static void CloseWindow()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 0);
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
        EXPECT_EQ(game->levelNumber, n);
        EXPECT_EQ(game->scores.levelReached, n);
        EXPECT_STREQ(game->levelPath, gamedata::LevelPath(n).c_str());
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(game->NextLevel());
    EXPECT_FALSE(game->NextLevel());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is loaded after the last level";
    EXPECT_EQ(game->levelNumber, 7);
    EXPECT_EQ(game->scores.levelReached, 6);
    EXPECT_NE(game->screenState, STATE_QUIT);

    // Choosing an earlier level never lowers the level reached.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(game->LoadLevel(2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game->scores.levelReached, 6);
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
    EXPECT_EQ(game->screenState, STATE_QUIT);

    // A path that does not fit is refused whole, not cut to another file's name.
    game->screenState = STATE_MAIN_MENU;
    const std::string tooLong = std::string(300, 'a') + ".txt";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game->LoadLevelFromPath(tooLong.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not load Level-File: "), std::string::npos);
    EXPECT_EQ(game->screenState, STATE_QUIT);
    EXPECT_STREQ(game->levelPath, gamedata::LevelPath(3).c_str());
}

TEST_F(Flow, LeavingThroughThePauseMenuSavesWithoutTheLevelsScore)
{
    StartLevel();
    game->playTime = 10.0f;
    Local().fuel = 50.0f;
    ASSERT_TRUE(game->Save(false));
    EXPECT_EQ(Highscores(), "");
    EXPECT_EQ(dir.Read("Data/Save/save.dat"), std::string("\x01\x00\x00\x00player", 10));

    ASSERT_TRUE(game->Save(true));
    EXPECT_EQ(Highscores(), gamedata::LevelPath(1) + " 2010\n");
}

TEST_F(Flow, ClosingTheWindowDuringPlayKeepsAPositiveScore)
{
    StartLevel();
    Local().itemScore = 200;
    game->playTime = 4.0f;
    CloseWindow();
    const int swaps = CFramework::Get()->SwapCount();
    EXPECT_TRUE(game->Pass());
    EXPECT_EQ(game->screenState, STATE_QUIT);
    EXPECT_EQ(CFramework::Get()->SwapCount(), swaps) << "a pass closing the window is not presented";
    EXPECT_FALSE(game->Pass());

    const int32_t expected =
        CPlayerCtrl::LandingScore(game->playTime, Local().lives, Local().fuel) + Local().itemScore;
    game->Close();
    EXPECT_FALSE(game->worldCreated);
    EXPECT_EQ(Highscores(), gamedata::LevelPath(1) + " " + std::to_string(expected) + "\n");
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
    const CPlayerCtrl* player = game->player.get();
    game->StartGame(false);
    EXPECT_EQ(game->player.get(), player) << "a second start changes nothing";
    EXPECT_EQ(CParticle::Get()->Level(), game->level.get());

    Local().explodeTimer = 2.0f;
    game->EndGame();
    EXPECT_FALSE(game->worldCreated);
    EXPECT_EQ(game->player, nullptr);
    EXPECT_EQ(game->level, nullptr);
    EXPECT_EQ(game->hud, nullptr);
    EXPECT_EQ(game->GetPlayerState(), nullptr);
    EXPECT_EQ(CParticle::Get()->Level(), nullptr);
    // What may still run after a world ended reads nothing of it.
    CParticle::Get()->UpdateAndDraw(0.0f, 0.0f, 0.0f);
    game->Frame();
    game->ResetRound();
    EXPECT_TRUE(game->Save(true));
    game->EndGame();

    game->StartGame(false);
    ASSERT_TRUE(game->worldCreated);
    EXPECT_EQ(CParticle::Get()->Level(), game->level.get());
    EXPECT_EQ(Local().lives, 3);
}

TEST_F(Flow, AGameFrameDrawsLevelTaxiAndDisplayAndCountsTime)
{
    StartLevel();
    Local().fuel = 15.0f; // low: the blinking warning joins the frame
    game->hud->blinkTime = 0.69f;
    game->Frame();
    Screenshot("game-frame");
    EXPECT_FLOAT_EQ(game->playTime, 0.02f);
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

} // namespace
