// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A race as the game frame follows it: the gate before each frame (countdowns, a new
// round's level, the end of the game) and the race lines of the head-up display. The
// client is fed the server's answers directly, so every step is under the test's control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "net/ServerAnswers.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/BannerDraw.h"
#include "render/menu/GameMenu.h"
#include "support/GameWorld.h"
#include "support/GlFrame.h"
#include "support/ServerFeed.h"
#include "support/Wait.h"
#include "view/RaceEnd.h"
#include "view/RacerColour.h"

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

// The test level with two more starts in its first slice: starts (0, 1), (0, 3), (1, 1).
std::string ThreeStartLevel()
{
    std::string text = gamedata::kLevel;
    const std::string slice = "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);";
    text.replace(text.find(slice), slice.size(), "{\n(0,1,0,0);\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,1);");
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
        FedClient();
    }
    void TearDown() override
    {
        CGameMenu::Release();
        GameWorld::TearDown();
    }

    // The game's client, logged in and the creator of the game, fed by the test.
    void FedClient()
    {
        CClient* client = game->GetClient();
        client->SetClocks([this] { return seconds; }, [this] { return ticks; });
        ServerFeed(client).LoggedInAndCreated(kOwnId, kGameId);
    }

    void RoundStart(uint8_t state, uint8_t round, int64_t start, uint8_t slot = 0)
    {
        GameInfo info;
        info.id = kGameId;
        info.name = GameName::FromString("TESTRENNEN");
        info.state = static_cast<GameState>(state);
        info.playerCount = 2;
        info.maxPlayers = 4;
        info.roundCount = 2;
        info.currentRound = round;
        ServerFeed(game->ExistingClient()).RoundStart(info, slot, static_cast<uint32_t>(start));
    }
    void MapFile(const std::string& text) { ServerFeed(game->ExistingClient()).MapFile(text); }
    void Players(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        ServerFeed(game->ExistingClient()).Players(winsById);
    }

    // The race world as the lobby enters it once the server runs the game.
    void EnterRace(const std::string& level = gamedata::kLevel, uint8_t slot = 0)
    {
        RoundStart(2, 0, kStart, slot);
        MapFile(level);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->EnterRace(0));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(game->IsWorldCreated());
        game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    }

    // One game frame; true when it got past the gate (the world moved on).
    bool Frame()
    {
        const float before = game->GetPlayTime();
        game->Frame();
        return game->GetPlayTime() != before;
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

    // The race left for good: the world, the client and the screen.
    void ExpectBackOnTheMultiplayerMenu()
    {
        EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER);
        EXPECT_EQ(game->Screen().mode, MODE_NONE);
        EXPECT_FALSE(game->IsWorldCreated());
        EXPECT_EQ(game->ExistingClient(), nullptr);
    }
    // The multiplayer menu's red line: a level that could not be used, a lost server, a
    // host that ended the game.
    bool ShowsLevelError() { return ShowsRedNote("race-level-error"); }
    bool ShowsRedNote(const char* shot)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CGameMenu::Get()->Draw();
        Screenshot(shot);
        int red = 0;
        for (int x = 100; x < 420; ++x) {
            for (int y = 376; y < 396; ++y) {
                const Rgb p = Pixel(x, y);
                red += p[0] > 150 && p[1] < 60 && p[2] < 60 ? 1 : 0;
            }
        }
        return red > 20;
    }

    int64_t seconds = kStart - 3;
    uint64_t ticks = 1000000;
};

// A real server on a free port whose clock stays before the first start, the game's
// client as the creator of a one-round game on `level`, and a rival racer in that game.
class RaceOnServer : public RaceFrame {
protected:
    void TearDown() override
    {
        if (game != nullptr) {
            game->DeleteClient();
        }
        rival.reset();
        server.reset();
        RaceFrame::TearDown();
    }

    // With `start`, both are ready and the first round is on its way; without, both
    // wait in the lobby.
    void Open(const std::string& level, bool start = true)
    {
        dir.Write("Server/0_level.txt", level);
        ServerEnvironment env = DefaultServerEnvironment();
        env.clock = [] { return 1000000u; };
        env.log = nullptr;
        server = std::make_unique<CServer>(0, false, "Server/", env);
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Eventually([this] { return server->IsListening(); }));
        game->DeleteClient();
        CClient* own = game->GetClient();
        ASSERT_TRUE(own->Connect("127.0.0.1", server->GetPort()));
        ASSERT_TRUE(Eventually([own] { return own->GetOwnId() != 0; }));
        own->CreateGame("SICHT", 4, 1, 1, "", {0});
        ASSERT_TRUE(Eventually([own] { return own->GetCurrentGameId() >= 0; }));
        ASSERT_TRUE(rival->Connect("127.0.0.1", server->GetPort()));
        ASSERT_TRUE(Eventually([this] { return rival->GetOwnId() != 0; }));
        rival->JoinGame(static_cast<uint16_t>(own->GetCurrentGameId()), "");
        ASSERT_TRUE(rival->IsInGame());
        if (!start) {
            return;
        }
        rival->SetReady();
        own->SetReady();
        ASSERT_TRUE(Eventually([own] {
            const std::optional<GameInfo> info = own->GetGameInfo();
            return info && info->state == GameState::Running && !own->GetMapPath().empty();
        }));
    }

    size_t RivalListSize() { return rival->GetPlayerList().size(); }

    std::unique_ptr<CServer> server;
    std::unique_ptr<CClient> rival = std::make_unique<CClient>(nullptr);
};

TEST_F(RaceFrame, BeforeTheStartTheCountdownStandsOverTheWaitingLevel)
{
    EnterRace();
    const PlayerState before = Local();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Frame()) << "the world waits for the start";
    }
    EXPECT_GT(CountdownPixels(), 20);
    EXPECT_FALSE(Near(Pixel(400, 450), {0, 0, 0})) << "the course is drawn behind the countdown";
    EXPECT_EQ(Local().positionX, before.positionX) << "but the rules are not stepped";
    EXPECT_EQ(Local().positionY, before.positionY);
    EXPECT_EQ(Local().fuel, before.fuel);
    Screenshot("race-countdown");

    seconds = kStart + 1;
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Near(Pixel(400, 450), {0, 0, 0})) << "the level is drawn once the round runs";
}

// A rival hovering over the own taxi on its start: what it adds to the countdown's
// picture is mostly its colour (blue for id 1), the taxi's yellow paint hardly shows.
TEST_F(RaceFrame, ARivalsTaxiAndItsNameAreDrawnInItsColour)
{
    EnterRace();
    ASSERT_FALSE(Frame());
    const std::vector<uint8_t> alone = ReadFrame();
    RemoteTaxi rival;
    rival.state = Local();
    rival.state.id = 1;
    rival.state.positionY += 0.6f;
    rival.placed = true;
    rival.SetName("PILOT1", 6);
    game->ExistingClient()->Picture().PutRemoteTaxi(1, rival);
    ASSERT_FALSE(Frame());
    const std::vector<uint8_t> shown = ReadFrame();
    Screenshot("race-rival-colour");

    int changed = 0;
    int blue = 0;
    int yellow = 0;
    for (size_t i = 0; i + 2 < shown.size(); i += 3) {
        const int r = shown[i];
        const int g = shown[i + 1];
        const int b = shown[i + 2];
        if (std::abs(r - alone[i]) + std::abs(g - alone[i + 1]) + std::abs(b - alone[i + 2]) < 40) {
            continue;
        }
        ++changed;
        blue += b > r + 30 && b > g ? 1 : 0;
        yellow += r > b + 80 && g > b + 60 ? 1 : 0;
    }
    ASSERT_GT(changed, 200) << "the rival is in view";
    EXPECT_GT(blue, changed / 2);
    EXPECT_LT(yellow, changed / 10);
}

// A won round's banner stands over the next round's countdown for three seconds: the
// winner from the wins that grew, the time this racer saw the round run.
TEST_F(RaceFrame, AWonRoundsBannerStandsOverTheNextCountdown)
{
    EnterRace();
    ServerFeed(game->ExistingClient()).PlayersInBatch({{2, 0}, {kOwnId, 0}});
    seconds = kStart + 1;
    CTimer::Get()->frameTime = 0.02f;
    ASSERT_TRUE(Frame());
    game->SetPlayTime(20.0f);

    RoundStart(2, 1, kStart + 60);
    MapFile(SecondLevel());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Frame()) << "the new round's level";
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game->RoundBanner().Showing()) << "the winner is not known yet";
    ServerFeed(game->ExistingClient()).PlayersInBatch({{2, 1}, {kOwnId, 0}});
    EXPECT_FALSE(Frame());
    ASSERT_TRUE(game->RoundBanner().Showing());
    EXPECT_EQ(game->RoundBanner().Headline(), "PILOT2 gewinnt Runde 1!");
    EXPECT_EQ(game->RoundBanner().Detail(), "Zeit: 20,0 Sekunden");
    Screenshot("race-round-banner");

    const int left = bannerdraw::kLeft;
    const int bottom = bannerdraw::kBottom;
    EXPECT_TRUE(Near(Pixel(left + 6, bottom + 6), {0, 0, 0}, 40)) << "a dark panel";
    int white = 0;
    for (int x = left; x < left + bannerdraw::kWidth; ++x) {
        for (int y = bottom + 4; y < bottom + bannerdraw::kHeight - 4; ++y) {
            const Rgb p = Pixel(x, y);
            white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100) << "its lines";
    EXPECT_GT(CountdownPixels(), 20) << "the countdown beneath it";

    for (int frame = 0; frame < 155 && game->RoundBanner().Showing(); ++frame) {
        EXPECT_FALSE(Frame());
    }
    EXPECT_FALSE(game->RoundBanner().Showing()) << "gone after about three seconds";
}

// After the last round the banner stands over the end countdown; a new race starts
// without the last race's banner.
TEST_F(RaceFrame, TheLastRoundsBannerStandsOverTheEndCountdown)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint8_t>> winsAfter;
        const char* headline;
    };
    const Case cases[] = {
        {"own win", {{2, 0}, {kOwnId, 1}}, "Du gewinnst Runde 1!"},
        {"all went out", {{2, 0}, {kOwnId, 0}}, "Runde 1: kein Sieger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (game->IsWorldCreated()) {
            game->EndGame(); // takes the client along
            FedClient();
        }
        game->Screen().state = STATE_IN_GAME;
        EnterRace();
        ServerFeed(game->ExistingClient()).PlayersInBatch({{2, 0}, {kOwnId, 0}});
        seconds = kStart + 1;
        CTimer::Get()->frameTime = 0.02f;
        ASSERT_TRUE(Frame());
        EXPECT_FALSE(game->RoundBanner().Showing());

        RoundStart(4, 2, kStart + 60);
        EXPECT_FALSE(Frame()) << "the end countdown";
        ServerFeed(game->ExistingClient()).PlayersInBatch(c.winsAfter);
        EXPECT_FALSE(Frame());
        ASSERT_TRUE(game->RoundBanner().Showing());
        EXPECT_EQ(game->RoundBanner().Headline(), c.headline);
        EXPECT_TRUE(Near(Pixel(bannerdraw::kLeft + 6, bannerdraw::kBottom + 6), {0, 0, 0}, 40)) << "its panel";
        Screenshot(std::string("race-end-banner-") + c.name);
    }
}

TEST_F(RaceFrame, ANewRoundsLevelLoadsInTheFirstFrameThatReportsIt)
{
    EnterRace();
    seconds = kStart + 1;
    ASSERT_TRUE(Frame());
    const std::string firstMap = game->GetLevelPath();
    game->SetPlayTime(50.0f);

    RoundStart(2, 1, kStart + 60);
    MapFile(SecondLevel());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Frame()) << "the frame of the change runs on";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game->GetLevelNumber(), 1);
    EXPECT_EQ(std::string(game->GetLevelPath()), game->ExistingClient()->GetMapPath());
    EXPECT_NE(std::string(game->GetLevelPath()), firstMap);
    EXPECT_EQ(log, "Lade Level " + game->ExistingClient()->GetMapPath() + "...\n");
    EXPECT_FLOAT_EQ(game->GetPlayTime(), CTimer::Get()->frameTime) << "the round's clock starts afresh";
    ASSERT_EQ(Level().startPositions.size(), 1u);
    EXPECT_EQ(Level().startPositions[0].z, 2) << "the second file's start";

    EXPECT_FALSE(Frame()) << "then its countdown";
}

// The end countdown runs on real time at any frame rate: its text shows 3 for a moment,
// then 2, 1 and 0 for a second each.
TEST_F(RaceFrame, AfterTheLastRoundTheEndCountdownLeadsToTheStatistics)
{
    struct Case {
        float frameTime;
        size_t frames; // until the statistics
    };
    const Case cases[] = {{0.001f, 3000}, {0.01f, 300}, {0.02f, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        if (game->IsWorldCreated()) {
            game->EndGame(); // takes the client along
            FedClient();
        }
        game->Screen().state = STATE_IN_GAME;
        EnterRace();
        seconds = kStart + 1;
        CTimer::Get()->frameTime = 0.02f;
        ASSERT_TRUE(Frame());
        RoundStart(4, 2, kStart + 60);
        ServerFeed(game->ExistingClient()).PlayersInBatch({{kOwnId, 1}}); // the final wins are in
        CTimer::Get()->frameTime = c.frameTime;

        std::vector<int> shown; // seconds on the countdown, one per frame
        while (game->Screen().state == STATE_IN_GAME && shown.size() < 10000) {
            const int counter = game->GetRaceEndCountdown();
            if (Frame()) {
                break;
            }
            shown.push_back(counter / 100);
        }
        EXPECT_NEAR(static_cast<double>(shown.size()), static_cast<double>(c.frames), c.frames / 100 + 1);
        ASSERT_GT(shown.size(), static_cast<size_t>(1.0f / c.frameTime));
        EXPECT_EQ(shown.front(), 3);
        EXPECT_EQ(shown[static_cast<size_t>(1.0f / c.frameTime)], 2) << "a second later";
        for (const int second : {2, 1}) {
            const auto frames = std::count(shown.begin(), shown.end(), second);
            EXPECT_NEAR(static_cast<float>(frames) * c.frameTime, 1.0f, 0.02f) << second;
        }

        EXPECT_EQ(game->Screen().state, STATE_STATISTICS);
        EXPECT_EQ(game->Screen().mode, MODE_INTERRUPTED);
        EXPECT_TRUE(game->IsWorldCreated()) << "the statistics are drawn over the frozen race";
    }
}

// The statistics keep what they show first, so when the counted wins have not come by
// the end of the countdown they wait for them, though not for ever.
TEST_F(RaceFrame, TheStatisticsWaitAWhileForTheFinalWins)
{
    struct Case {
        const char* name;
        bool winsCome;
        float waited; // seconds after the countdown when the statistics open
    };
    const Case cases[] = {{"the wins come", true, 1.0f}, {"they never come", false, CGame::kFinalScoresWaitLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (game->IsWorldCreated()) {
            game->EndGame();
            FedClient();
        }
        EnterRace();
        Players({{2, 0}, {kOwnId, 0}});
        seconds = kStart + 1;
        CTimer::Get()->frameTime = 0.02f;
        ASSERT_TRUE(Frame()); // the ranking's first copy
        RoundStart(4, 2, kStart + 60);
        Players({{2, 0}, {kOwnId, 0}}); // answered in the batch of the finish: maybe too early
        game->SetRaceEndCountdown(0);

        float waited = 0.0f;
        while (!Frame() && waited < 10.0f) {
            waited += CTimer::Get()->frameTime;
            if (c.winsCome && waited >= 1.0f && !game->ExistingClient()->HasFinalScores()) {
                ServerFeed(game->ExistingClient()).PlayersInBatch({{2, 1}, {kOwnId, 0}});
            }
        }
        EXPECT_NEAR(waited, c.waited, 0.05f);
        EXPECT_EQ(game->Screen().state, STATE_STATISTICS);
        ASSERT_EQ(game->Ranking().Rows().size(), 2u);
        EXPECT_EQ(game->Ranking().Rows().front().id, 2);
        EXPECT_EQ(static_cast<int>(game->Ranking().Rows().front().wins), c.winsCome ? 1 : 0);
    }
}

// A server that goes away sends no result, so the game shows none: wherever the race
// stands, it goes back to the multiplayer menu, which says why, and never to the
// statistics.
TEST_F(RaceFrame, ALostServerLeadsToTheMultiplayerMenuNeverToTheStatistics)
{
    struct Case {
        const char* phase;
        int64_t at; // server seconds when it goes
        bool secondRound;
    };
    const Case cases[] = {
        {"in the countdown", kStart - 2, false},
        {"in a round", kStart + 1, false},
        {"between rounds", kStart + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ServerEnvironment env = DefaultServerEnvironment();
        env.log = nullptr;
        auto server = std::make_unique<CServer>(0, false, "Data/Levels/race/", env);
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Eventually([&] { return server->IsListening(); }));
        game->DeleteClient();
        ASSERT_TRUE(game->GetClient()->Connect("127.0.0.1", server->GetPort()));
        game->ExistingClient()->SetClocks([this] { return seconds; }, [this] { return ticks; });
        ServerFeed(game->ExistingClient()).Feed(EncodeCreateGameAnswer(ReplyStatus::Ok, kGameId)); // as if made here
        EnterRace();
        seconds = c.at;
        if (c.secondRound) {
            RoundStart(2, 1, kStart + 10);
            MapFile(SecondLevel());
            testing::internal::CaptureStdout();
            EXPECT_TRUE(Frame()) << "the second round's level";
            testing::internal::GetCapturedStdout();
        }
        Frame();
        ASSERT_EQ(game->Screen().state, STATE_IN_GAME);

        server.reset();
        ASSERT_TRUE(Eventually([&] { return !game->ExistingClient()->IsConnected(); }));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Frame());
        testing::internal::GetCapturedStdout();
        ExpectBackOnTheMultiplayerMenu();
        EXPECT_EQ(game->RaceEnd(), ERaceEnd::CONNECTION_LOST);
        EXPECT_TRUE(ShowsRedNote("race-connection-lost"));
        game->ForgetRaceLevelFailure();
        EXPECT_FALSE(ShowsRedNote("race-connection-lost-said")) << "said once";
        game->GetClient();
    }
}

// The server's start slot picks the start; a slot beyond the map's starts (more racers
// than starts, a map from another server) wraps round them.
TEST_F(RaceFrame, AStartSlotBeyondTheStartsWrapsRoundThem)
{
    struct Case {
        uint8_t slot;
        int x, z;
        bool logged;
    };
    const Case cases[] = {{0, 0, 1, false}, {2, 1, 1, false}, {4, 0, 3, true}, {17, 1, 1, true}};
    EnterRace(ThreeStartLevel());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        RoundStart(2, 0, kStart, c.slot);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(game->LoadLevelFromPath(game->ExistingClient()->GetMapPath().c_str()));
        const std::string errors = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(c.x));
        EXPECT_FLOAT_EQ(Local().positionZ, static_cast<float>(c.z));
        EXPECT_EQ(errors.find("Startposition") != std::string::npos, c.logged) << errors;
        EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    }
}

// A new round's level the game cannot use ends the race, not the program: the world and
// the client go, and the multiplayer menu says why.
TEST_F(RaceFrame, ANewRoundsLevelThatCannotBeUsedLeadsToTheMultiplayerMenu)
{
    EnterRace();
    seconds = kStart + 1;
    ASSERT_TRUE(Frame());
    RoundStart(2, 1, kStart + 60);
    MapFile("// no start\n{\n(0,1,0,0);\n}\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    game->Frame();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ExpectBackOnTheMultiplayerMenu();
    EXPECT_TRUE(ShowsLevelError()) << "\"Level konnte nicht geladen werden!\"";
}

// From the moment the race level is loaded the others see the taxi on its start, before
// any game frame, not at the origin.
TEST_F(RaceOnServer, TheOthersSeeTheTaxiOnItsStartOnceTheLevelIsLoaded)
{
    Open(gamedata::kLevel);
    game->StartGame(true);
    game->ResetRound();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->LoadLevelFromPath(game->ExistingClient()->GetMapPath().c_str()));
    testing::internal::GetCapturedStdout();
    const int32_t id = game->ExistingClient()->GetOwnId();
    const float x = Local().positionX;
    const float z = Local().positionZ;
    ASSERT_NE(x, 0.0f);
    EXPECT_TRUE(Eventually([&] {
        const RemoteTaxiMap taxis = rival->CopyRemoteTaxis();
        const auto found = taxis.find(id);
        return found != taxis.end() && found->second.state.positionX == x && found->second.state.positionZ == z;
    }));
}

// The lobby enters a race whose level the game cannot use: the game is left on the server
// and the multiplayer menu says why; the program goes on.
TEST_F(RaceOnServer, ALevelThatCannotBeUsedLeavesTheGameForTheMultiplayerMenu)
{
    Open("// no start\n{\n(0,1,0,0);\n}\n");
    ASSERT_TRUE(Eventually([this] { return RivalListSize() == 2; }));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CGameMenu::Get()->StartRace();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ExpectBackOnTheMultiplayerMenu();
    EXPECT_TRUE(ShowsLevelError());
    EXPECT_TRUE(Eventually([this] { return RivalListSize() == 1; })) << "the game was left";
}

// The host's server ends the game in the middle of its only round: the racers hear it as
// a finished game whose round never ended. They are told so over the end countdown, and
// the statistics then show the wins the server reported (none) and no winner.
TEST_F(RaceOnServer, AGameItsHostEndsIsToldAndShowsNoInventedWinner)
{
    Open(gamedata::kLevel);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->EnterRace(0));
    testing::internal::GetCapturedStdout();
    game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    Frame();

    server->EndGames(2000);
    const auto endedByHost = [](CClient& client) {
        const std::optional<GameInfo> info = client.GetGameInfo();
        return RaceEndOf(info ? &*info : nullptr, client.HasLostConnection()) == ERaceEnd::ENDED_BY_HOST;
    };
    EXPECT_TRUE(endedByHost(*rival)) << "the end reached every racer before the server went";
    ASSERT_TRUE(Eventually([&] { return endedByHost(*game->ExistingClient()); }));
    server.reset();

    CTimer::Get()->frameTime = 0.02f;
    EXPECT_FALSE(Frame()) << "the end countdown";
    EXPECT_EQ(game->RaceEnd(), ERaceEnd::ENDED_BY_HOST);
    Screenshot("race-ended-by-host");
    for (int frame = 0; frame < 1000 && game->Screen().state == STATE_IN_GAME; ++frame) {
        Frame();
    }
    ASSERT_EQ(game->Screen().state, STATE_STATISTICS);
    const std::vector<RankingRow> ranking = game->RaceRanking();
    ASSERT_EQ(ranking.size(), 2u);
    for (const RankingRow& row : ranking) {
        EXPECT_EQ(row.wins, 0) << row.name;
    }
    EXPECT_EQ(StatisticsLineFor(ranking, game->ExistingClient()->GetOwnId(), true), EStatisticsLine::ENDED_BY_HOST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CGameMenu::Get()->Draw();
    Screenshot("race-ended-by-host-statistics");
}

// A lobby whose server goes, or whose host ends the game before its start, leads back to
// the multiplayer menu, which says which.
TEST_F(RaceOnServer, ALobbyWithoutItsGameLeadsToTheMultiplayerMenu)
{
    struct Case {
        const char* what;
        bool hostEnds; // otherwise the server just goes
        ERaceEnd expected;
    };
    const Case cases[] = {
        {"server gone", false, ERaceEnd::CONNECTION_LOST},
        {"host ended", true, ERaceEnd::ENDED_BY_HOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rival = std::make_unique<CClient>(nullptr);
        Open(gamedata::kLevel, false);
        game->Screen().Set(STATE_LOBBY, MODE_NONE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CGameMenu::Get()->Draw();
        ASSERT_EQ(game->Screen().state, STATE_LOBBY);
        if (c.hostEnds) {
            server->EndGames(2000);
            ASSERT_TRUE(Eventually([&] {
                const std::optional<GameInfo> info = game->ExistingClient()->GetGameInfo();
                return info && info->state == GameState::Finished;
            }));
        }
        server.reset();
        if (!c.hostEnds) {
            ASSERT_TRUE(Eventually([&] { return !game->ExistingClient()->IsConnected(); }));
        }
        CGameMenu::Get()->Draw();
        ExpectBackOnTheMultiplayerMenu();
        EXPECT_EQ(game->RaceEnd(), c.expected);
        EXPECT_TRUE(ShowsRedNote(c.hostEnds ? "lobby-ended-by-host" : "lobby-connection-lost"));
        game->ForgetRaceLevelFailure();
    }
}

TEST_F(RaceFrame, HudShowsRoundRankingAndDamage)
{
    EnterRace();
    Players({{2, 0}, {kOwnId, 2}, {9, 1}});
    game->Ranking().Expire();
    game->RefreshRanking();
    ASSERT_EQ(game->Ranking().Rows().size(), 3u);
    EXPECT_EQ(game->Ranking().Rows()[0].id, kOwnId) << "most wins first";
    EXPECT_EQ(game->Ranking().Rows()[1].id, 9);
    EXPECT_EQ(game->Ranking().Rows()[2].id, 2);

    Players({{2, 5}, {kOwnId, 2}, {9, 1}});
    game->RefreshRanking();
    EXPECT_EQ(game->Ranking().Rows()[0].id, kOwnId) << "at most one copy a second";
    game->Ranking().Expire(); // as if a second had passed
    game->RefreshRanking();
    EXPECT_EQ(game->Ranking().Rows()[0].id, 2);

    Local().damage = 50.0f;
    Local().ghost = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->DrawHud();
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
    // A rival's line in the colour of its taxi.
    const auto shows = [](int y, const RacerRgb& colour) {
        for (int x = 20; x < 150; ++x) {
            for (int dy = 0; dy < 10; ++dy) {
                const Rgb p = Pixel(x, y + dy);
                if (std::abs(p[0] - colour.r * 255.0f) < 30 && std::abs(p[1] - colour.g * 255.0f) < 30 &&
                    std::abs(p[2] - colour.b * 255.0f) < 30) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_GE(greenest(500), 250) << "own line bright green";
    EXPECT_TRUE(shows(520, RacerColour(2))) << "racer 2's line";
    EXPECT_TRUE(shows(480, RacerColour(9))) << "racer 9's line";
    EXPECT_FALSE(shows(520, RacerColour(9)));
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
    game->DrawHud();
    EXPECT_TRUE(Near(Pixel(100, 44), {0, 0, 0})) << "a ghost has no damage bar";
}

} // namespace
