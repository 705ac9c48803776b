// A race as the game frame follows it: the gate before each frame (countdowns, a new
// round's level, the end of the game) and the race lines of the head-up display. The
// client is fed the server's answers directly, so every step is under the test's control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ServerAnswers.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "support/GameWorld.h"
#include "support/ServerFeed.h"

namespace {

constexpr uint16_t kOwnId = 7;
constexpr uint16_t kGameId = 3;
constexpr int64_t kStart = 100000; // server seconds of the first round's start

// The test level with its start moved one row on: a second round's file.
std::string SecondLevel()
{
    std::string text = gamedata::kLevel;
    const std::string start = "(0,1,0,0);\n(0,1,0,1);";
    text.replace(text.find(start), start.size(), "(0,1,0,0);\n(0,1,0,0);");
    const std::string row = "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,3);";
    text.replace(text.find(row), row.size(), "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,3);");
    return text;
}

class RaceFrame : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        CClient* client = game->GetClient();
        client->SetClocks([this] { return seconds; }, [this] { return ticks; });
        ServerFeed(client).LoggedInAndCreated(kOwnId, kGameId);
    }

    void RoundStart(uint8_t state, uint8_t round, int64_t start)
    {
        GameInfo info;
        info.id = kGameId;
        info.name = GameName::FromString("TESTRENNEN");
        info.state = state;
        info.playerCount = 2;
        info.maxPlayers = 4;
        info.roundCount = 2;
        info.currentRound = round;
        ServerFeed(game->client.get()).RoundStart(info, 0, static_cast<uint32_t>(start));
    }
    void MapFile(const std::string& text) { ServerFeed(game->client.get()).MapFile(text); }
    void Players(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        ServerFeed(game->client.get()).Players(winsById);
    }

    // The race world as the lobby enters it once the server runs the game.
    void EnterRace()
    {
        RoundStart(2, 0, kStart);
        MapFile(gamedata::kLevel);
        game->StartGame(true);
        ASSERT_TRUE(game->worldCreated);
        game->ResetRound();
        game->levelNumber = 0;
        game->levelPath[0] = '\0';
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->LoadLevelFromPath(game->client->GetMapPath().c_str()));
        testing::internal::GetCapturedStdout();
        game->screenState = STATE_IN_GAME;
        game->screenMode = MODE_PLAYING;
    }

    // One game frame; true when it got past the gate (the world moved on).
    bool Frame()
    {
        const float before = game->playTime;
        game->Frame();
        return game->playTime != before;
    }

    // Pixels of the countdown's green text near (300, 300).
    int CountdownPixels()
    {
        int count = 0;
        for (int x = 300; x < 560; ++x) {
            for (int y = 296; y < 312; ++y) {
                const Rgb p = Pixel(x, y);
                count += p[1] > 150 && p[0] < 60 && p[2] < 60 ? 1 : 0;
            }
        }
        return count;
    }

    int64_t seconds = kStart - 3;
    uint64_t ticks = 1000000;
};

TEST_F(RaceFrame, BeforeTheStartOnlyTheCountdownIsDrawn)
{
    EnterRace();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Frame()) << "the world waits for the start";
    }
    EXPECT_GT(CountdownPixels(), 20);
    EXPECT_TRUE(Near(Pixel(400, 450), {0, 0, 0})) << "no sky, no level";
    Screenshot("race-countdown");

    seconds = kStart + 1;
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Near(Pixel(400, 450), {0, 0, 0})) << "the level is drawn once the round runs";
}

TEST_F(RaceFrame, ANewRoundsLevelLoadsInTheFirstFrameThatReportsIt)
{
    EnterRace();
    seconds = kStart + 1;
    ASSERT_TRUE(Frame());
    const std::string firstMap = game->levelPath;
    game->playTime = 50.0f;

    RoundStart(2, 1, kStart + 60);
    MapFile(SecondLevel());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Frame()) << "the frame of the change runs on";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game->levelNumber, 1);
    EXPECT_EQ(std::string(game->levelPath), game->client->GetMapPath());
    EXPECT_NE(std::string(game->levelPath), firstMap);
    EXPECT_EQ(log, "Lade Level " + game->client->GetMapPath() + "...\n");
    EXPECT_FLOAT_EQ(game->playTime, CTimer::Get()->frameTime) << "the round's clock starts afresh";
    ASSERT_EQ(Level().startPositions.size(), 1u);
    EXPECT_EQ(Level().startPositions[0].z, 2) << "the second file's start";

    EXPECT_FALSE(Frame()) << "then its countdown";
}

TEST_F(RaceFrame, AfterTheLastRoundTheEndCountdownLeadsToTheStatistics)
{
    EnterRace();
    seconds = kStart + 1;
    ASSERT_TRUE(Frame());
    RoundStart(4, 2, kStart + 60);
    CTimer::Get()->frameTime = 0.02f;

    std::vector<int> shown; // seconds on the countdown, one per frame
    while (game->screenState == STATE_IN_GAME && shown.size() < 1000) {
        const int counter = game->raceEndCountdown;
        if (Frame()) {
            break;
        }
        shown.push_back(counter / 100);
    }
    ASSERT_EQ(shown.size(), 300u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 3), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 2), 100);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 100);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 99);

    EXPECT_EQ(game->screenState, STATE_STATISTICS);
    EXPECT_EQ(game->screenMode, MODE_INTERRUPTED);
    EXPECT_TRUE(game->worldCreated) << "the statistics are drawn over the frozen race";
}

TEST_F(RaceFrame, ALostServerEndsTheRaceInsteadOfFreezingIt)
{
    ServerEnvironment env = DefaultServerEnvironment();
    auto server = std::make_unique<CServer>(0, false, "Data/Levels/race/", env);
    ASSERT_TRUE(server->Start());
    for (int i = 0; i < 100 && !server->IsListening(); ++i) {
        SDL_Delay(20);
    }
    ASSERT_TRUE(server->IsListening());
    game->DeleteClient();
    ASSERT_TRUE(game->GetClient()->Connect("127.0.0.1", server->GetPort()));
    game->client->SetClocks([this] { return seconds; }, [this] { return ticks; });
    ServerFeed(game->client.get()).Feed(EncodeCreateGameAnswer(ReplyStatus::Ok, kGameId)); // as if made here
    EnterRace();
    seconds = kStart + 1;
    EXPECT_TRUE(Frame());

    server.reset();
    for (int i = 0; i < 200 && game->client->IsConnected(); ++i) {
        SDL_Delay(20);
    }
    ASSERT_FALSE(game->client->IsConnected());
    EXPECT_FALSE(Frame()) << "the end countdown";
    EXPECT_EQ(game->raceEndCountdown, 299);
}

TEST_F(RaceFrame, HudShowsRoundRankingAndDamage)
{
    EnterRace();
    Players({{2, 0}, {kOwnId, 2}, {9, 1}});
    game->hud->rankingTime = 0;
    game->hud->UpdateRanking();
    ASSERT_EQ(game->hud->ranking.size(), 3u);
    EXPECT_EQ(game->hud->ranking[0].ident.id, kOwnId) << "most wins first";
    EXPECT_EQ(game->hud->ranking[1].ident.id, 9);
    EXPECT_EQ(game->hud->ranking[2].ident.id, 2);

    Players({{2, 5}, {kOwnId, 2}, {9, 1}});
    game->hud->UpdateRanking();
    EXPECT_EQ(game->hud->ranking[0].ident.id, kOwnId) << "at most one copy a second";
    game->hud->rankingTime = 0; // as if a second had passed
    game->hud->UpdateRanking();
    EXPECT_EQ(game->hud->ranking[0].ident.id, 2);

    Local().damage = 50.0f;
    Local().ghost = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->hud->Draw();
    Screenshot("race-hud");
    // Green of a line: bright for the own racer (second line), darker for the others.
    const auto greenest = [](int y) {
        int best = 0;
        for (int x = 20; x < 150; ++x) {
            for (int dy = 0; dy < 10; ++dy) {
                const Rgb p = Pixel(x, y + dy);
                if (p[0] < 30 && p[2] < 30) {
                    best = std::max(best, p[1]);
                }
            }
        }
        return best;
    };
    EXPECT_GE(greenest(500), 250) << "own line bright green";
    EXPECT_GT(greenest(520), 150);
    EXPECT_LT(greenest(520), 220) << "another racer's line green";
    EXPECT_EQ(greenest(440), 0) << "three racers, three lines";

    const Rgb half = Pixel(100, 44);
    EXPECT_NEAR(half[0], half[1], 12) << "50 damage: red and green alike";
    EXPECT_GT(half[0], 90);
    EXPECT_TRUE(Near(Pixel(140, 44), {0, 0, 0})) << "the bar ends at 50 units";

    int lit = 0;
    for (int x = 20; x < 140; ++x) {
        for (int y = 568; y < 582; ++y) {
            lit += Pixel(x, y)[0] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 40) << "the round line";
    EXPECT_LT(Pixel(670, 575)[0], 60) << "no lives in a race";

    Local().ghost = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->hud->Draw();
    EXPECT_TRUE(Near(Pixel(100, 44), {0, 0, 0})) << "a ghost has no damage bar";
}

} // namespace
