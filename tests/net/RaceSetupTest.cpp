// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race screens' set-up without a window: the levels it offers, creating a game on
// the local server or an Internet one, joining a listed game. A small game control of
// the test's own holds the client and the local server; servers run in this process on
// loopback, each on a port of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataPaths.h"
#include "flow/RaceSetup.h"
#include "net/NetHarness.h"
#include "net/SetupGame.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "save/ScoreStore.h"
#include "support/Port.h"
#include "support/RaceSteps.h"
#include "support/TempDir.h"
#include "view/GameControl.h"

namespace {

// A server of the test's on a port of the system's choosing.
std::unique_ptr<CServer> StartServer(bool multiGame, const std::string& levelDir, TestWorld& world)
{
    auto server = std::make_unique<CServer>(0, multiGame, levelDir, world.Environment());
    if (!server->Start() || !Eventually([&] { return server->IsListening(); })) {
        return nullptr;
    }
    return server;
}

std::vector<int> RoundKeys(CServer& server, uint16_t gameId)
{
    std::vector<int> keys;
    const auto session = server.GetRegistry()->FindGame(gameId);
    for (uint8_t round = 0, key = 0; session != nullptr && session->GetRoundLevel(round, key); ++round) {
        keys.push_back(key);
    }
    return keys;
}

class RaceSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"race1.txt", "race2.txt", "taxi3.txt"}) {
            dir.Write(std::string(datapaths::kRaceLevelFolder) + name, "level\n");
        }
        // The player's folder, where the set-up remembers the address and Max. Spieler.
        std::filesystem::create_directories(dir.Path() / "Data/Save");
    }

    // A set-up bound to a fresh game on this race port.
    CRaceSetup& Bind(uint16_t port)
    {
        game = std::make_unique<SetupGame>(port);
        race = CRaceSetup();
        race.Attach(game.get());
        return race;
    }

    TempDir dir;
    ScopedChdir inDir{dir.Path()};
    // Nobody listens here unless a case's own server does.
    ReservedPort freePort;
    std::unique_ptr<SetupGame> game;
    CRaceSetup race;
};

TEST(RaceSetupValues, PlayerCountIsTheFieldReadAsOneByte)
{
    struct Case {
        const char* field;
        int count;
    };
    for (const Case& c :
         {Case{"12", 12}, Case{"2", 2}, Case{"7x", 7}, Case{"-1", 0}, Case{"ab", 0}, Case{"", 0}, Case{"300", 255}}) {
        EXPECT_EQ(CRaceSetup::PlayerCount(c.field), c.count) << c.field;
    }
}

std::vector<std::string> Names(const std::vector<CRaceSetup::Level>& levels)
{
    std::vector<std::string> names;
    for (const CRaceSetup::Level& level : levels) {
        names.push_back(level.name + "=" + std::to_string(level.key));
    }
    return names;
}

// A LAN game offers the local folder by listing position, an Internet game the server's
// list by its keys, names shown as data; a "taxi" file beyond the level reached is hidden.
TEST_F(RaceSetup, OffersTheLocalOrTheServersLevelsUpToTheLevelReached)
{
    LevelEntry odd;
    odd.index = 9;
    odd.fileName = FixedText<20>::FromString("see%n\x01.txt");
    LevelEntry berg;
    berg.index = 4;
    berg.fileName = FixedText<20>::FromString("berg.txt");
    LevelEntry taxi;
    taxi.index = 1;
    taxi.fileName = FixedText<20>::FromString("taxi9.txt");
    struct Case {
        bool remote;
        int levelReached;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {false, 2, {"race1.txt=0", "race2.txt=1"}},
        {false, 3, {"race1.txt=0", "race2.txt=1", "taxi3.txt=2"}},
        {true, 8, {"berg.txt=4", "see%n?.txt=9"}},
        {true, 9, {"berg.txt=4", "see%n?.txt=9", "taxi9.txt=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelReached);
        Bind(freePort.port);
        game->scores.levelReached = c.levelReached;
        if (c.remote) {
            race.BeginInternet();
            race.EnterAddress("127.0.0.1", false);
            race.serverLevels = {berg, odd, taxi};
        } else {
            race.BeginLan();
        }
        EXPECT_EQ(Names(race.OfferedLevels()), c.offered);
        EXPECT_EQ(game->client, nullptr) << "offering connects nothing";
    }
}

// Creating on the local server (LAN) or a dedicated one (Internet): the game made with its
// levels and maximum, or the reason it was not, with nothing left running.
TEST_F(RaceSetup, CreatesTheGameOrSaysWhyAndLeavesNothingRunning)
{
    TestWorld world;
    std::unique_ptr<CServer> dedicated = StartServer(true, datapaths::kRaceLevelFolder, world);
    ASSERT_NE(dedicated, nullptr);
    std::unique_ptr<CServer> taken = StartServer(false, datapaths::kRaceLevelFolder, world);
    ASSERT_NE(taken, nullptr);
    struct Case {
        const char* name;
        bool remote;
        uint16_t port;
        const char* players;
        bool created;
    };
    const Case cases[] = {
        {"LAN", false, freePort.port, "12", true},
        {"LAN, no count of players", false, freePort.port, "ab", false},
        {"LAN, port taken", false, taken->GetPort(), "2", false},
        {"Internet", true, dedicated->GetPort(), "3", true},
        {"Internet, nobody listening", true, freePort.port, "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind(c.port);
        if (c.remote) {
            race.BeginInternet();
            race.EnterAddress("127.0.0.1", false);
        } else {
            race.BeginLan();
        }
        race.ChooseLevel(1);
        race.ChooseLevel(0);
        race.ChooseLevel(1);
        ASSERT_EQ(CreateGame(race, "RENNEN", c.players), c.created);
        EXPECT_EQ(race.connectError, !c.created);
        if (!c.created) {
            EXPECT_EQ(game->client, nullptr);
            EXPECT_EQ(game->server, nullptr);
            EXPECT_EQ(race.server, nullptr);
            continue;
        }
        const GameInfo* made = race.SelectedGame();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id, game->client->GetCurrentGameId());
        EXPECT_EQ(made->name.ToString(), "RENNEN");
        EXPECT_EQ(made->maxPlayers, CRaceSetup::PlayerCount(c.players));
        CServer* host = c.remote ? dedicated.get() : game->server.get();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(race.server, c.remote ? nullptr : host) << "the set-up remembers the server it started";
        EXPECT_EQ(RoundKeys(*host, made->id), (std::vector<int>{1, 0, 1}));

        race.LeaveLobby();
        EXPECT_EQ(game->server, nullptr) << "the host of a LAN game stops its server";
        EXPECT_TRUE(race.games.empty());
        EXPECT_FALSE(race.remoteServer);
    }
}

// An Internet game's levels come over a connection that then creates the game; a server
// without levels, or nobody at the address, sends the player back to the address.
TEST_F(RaceSetup, AnInternetGameUsesTheConnectionThatListedTheLevels)
{
    TestWorld world;
    LevelFolder levels(2);
    TempDir none;
    std::unique_ptr<CServer> withLevels = StartServer(true, levels.Path(), world);
    std::unique_ptr<CServer> empty = StartServer(true, none.Path().string() + "/", world);
    ASSERT_NE(withLevels, nullptr);
    ASSERT_NE(empty, nullptr);
    struct Case {
        const char* name;
        uint16_t port;
        bool listed;
        bool connectError;
    };
    const Case cases[] = {
        {"levels", withLevels->GetPort(), true, false},
        {"no levels", empty->GetPort(), false, false},
        {"nobody listening", freePort.port, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind(c.port);
        race.BeginInternet();
        race.EnterAddress("127.0.0.1", false);
        ASSERT_EQ(FetchServerLevels(race), c.listed);
        EXPECT_EQ(race.connectError, c.connectError);
        EXPECT_EQ(race.noServerLevels, !c.listed && !c.connectError);
        EXPECT_EQ(race.remoteServer, c.listed) << "without levels the address is entered again";
        if (!c.listed) {
            EXPECT_EQ(game->client, nullptr);
            continue;
        }
        EXPECT_EQ(Names(race.OfferedLevels()), (std::vector<std::string>{"0_one.txt=0", "1_two.txt=1"}));
        ASSERT_TRUE(Eventually([&] { return game->client->GetOwnId() != 0; }));
        const uint16_t listingId = game->client->GetOwnId();
        race.ChooseLevel(1);
        ASSERT_TRUE(CreateGame(race, "NETZ", "4"));
        EXPECT_EQ(game->client->GetOwnId(), listingId) << "no second log-in";
        EXPECT_EQ(game->server, nullptr) << "no local server";
        EXPECT_EQ(RoundKeys(*withLevels, static_cast<uint16_t>(game->client->GetCurrentGameId())), std::vector<int>{1});
    }
}

TEST_F(RaceSetup, JoinsAListedGameOnlyWithItsPassword)
{
    TestWorld world;
    std::unique_ptr<CServer> host = StartServer(true, datapaths::kRaceLevelFolder, world);
    ASSERT_NE(host, nullptr);
    ScoreStore creatorName;
    creatorName.playerName = "GEHEIM";
    CClient creator(&creatorName, 20, 20);
    ASSERT_TRUE(creator.Connect("127.0.0.1", host->GetPort()));
    ASSERT_TRUE(Eventually([&] { return creator.GetOwnId() != 0; }));
    creator.CreateGame("GEHEIM", 4, 1, 1, "pw", {0});
    ASSERT_TRUE(Eventually([&] { return creator.GetCurrentGameId() != -1; }));

    Bind(host->GetPort());
    race.BeginJoin();
    race.EnterAddress("127.0.0.1", true);
    EXPECT_FALSE(race.connectError);
    EXPECT_FALSE(race.ConnectionFailed());
    ASSERT_TRUE(Eventually([&] {
        race.RefreshGames();
        return race.games.size() == 1;
    }));
    EXPECT_EQ(race.games[0].id, creator.GetCurrentGameId());

    struct Case {
        int selected;
        const char* password;
        bool joined;
        const char* refusal; // the reason given when refused
    };
    for (const Case& c : {Case{1, "pw", false, "Fehler beim Beitreten!"}, Case{0, "px", false, "Falsches Passwort!"},
                          Case{0, "pw", true, ""}}) {
        SCOPED_TRACE(c.password);
        race.selectedGame = c.selected;
        EXPECT_EQ(JoinSelected(race, c.password), c.joined);
        EXPECT_EQ(race.joinError, !c.joined);
        EXPECT_EQ(game->client->IsInGame(), c.joined);
        if (!c.joined) {
            EXPECT_STREQ(race.joinRefusal, c.refusal);
        }
    }
    EXPECT_EQ(game->client->GetCurrentGameId(), creator.GetCurrentGameId());

    race.LeaveLobby();
    EXPECT_FALSE(game->client->IsInGame());
    EXPECT_TRUE(race.games.empty());
    race.LeaveJoin();
    EXPECT_EQ(game->client, nullptr);

    race.EnterAddress("127.0.0.1", true);
    ASSERT_NE(game->client, nullptr);
    host.reset();
    EXPECT_TRUE(Eventually([&] { return race.ConnectionFailed(); })) << "a server gone is said so";
}

// A game that filled after the list was taken refuses; the reason given is what the list
// showed: a free place says nothing more than the old text, a full one says it was full.
// The address carries the server's port, the game's own race port leads nowhere.
TEST_F(RaceSetup, ARefusalSaysWhatTheListShowedOnTheServerAtTheTypedPort)
{
    TestWorld world;
    std::unique_ptr<CServer> host = StartServer(true, datapaths::kRaceLevelFolder, world);
    ASSERT_NE(host, nullptr);
    ScoreStore creatorName;
    creatorName.playerName = "VOLL";
    CClient creator(&creatorName, 20, 20);
    ASSERT_TRUE(creator.Connect("127.0.0.1", host->GetPort()));
    ASSERT_TRUE(Eventually([&] { return creator.GetOwnId() != 0; }));
    creator.CreateGame("VOLL", 2, 1, 1, "", {0});
    ASSERT_TRUE(Eventually([&] { return creator.GetCurrentGameId() != -1; }));

    Bind(freePort.port);
    race.BeginJoin();
    race.EnterAddress("127.0.0.1:" + std::to_string(host->GetPort()), true);
    EXPECT_FALSE(race.badAddress);
    EXPECT_FALSE(race.connectError);
    ASSERT_TRUE(Eventually([&] {
        race.RefreshGames();
        return race.games.size() == 1;
    }));
    EXPECT_EQ(race.games[0].playerCount, 1);

    ScoreStore guestName;
    guestName.playerName = "GAST";
    CClient guest(&guestName, 20, 20);
    ASSERT_TRUE(guest.Connect("127.0.0.1", host->GetPort()));
    ASSERT_TRUE(Eventually([&] { return guest.GetOwnId() != 0; }));
    guest.JoinGame(static_cast<uint16_t>(creator.GetCurrentGameId()), "");
    ASSERT_TRUE(guest.IsInGame());

    struct Case {
        uint8_t listedPlayers;
        const char* refusal;
    };
    for (const Case& c : {Case{1, "Fehler beim Beitreten!"}, Case{2, "Spiel ist voll!"}}) {
        SCOPED_TRACE(int(c.listedPlayers));
        race.games[0].playerCount = c.listedPlayers;
        race.selectedGame = 0;
        EXPECT_FALSE(JoinSelected(race, ""));
        EXPECT_TRUE(race.joinError);
        EXPECT_STREQ(race.joinRefusal, c.refusal);
    }
    EXPECT_TRUE(game->client->IsConnected());
}

// A server that takes the connection and never answers: no step waits for it, each task
// stays pending however often it is stepped (far fewer steps than its time allows), and
// Cancel ends it at once, leaving no client, no server and no address behind.
TEST_F(RaceSetup, ATaskOnASilentServerWaitsInNoStepAndCancelEndsIt)
{
    using ETask = CRaceSetup::ETask;
    struct Case {
        ETask task;
        std::function<void(CRaceSetup&)> begin;
    };
    const Case cases[] = {
        {ETask::FETCH_LEVELS, [](CRaceSetup& r) { r.BeginFetchServerLevels(); }},
        {ETask::CREATE_GAME, [](CRaceSetup& r) { r.BeginCreateGame("STILL", "4", ""); }},
        {ETask::JOIN_GAME,
         [](CRaceSetup& r) {
             GameInfo listed;
             listed.id = 7;
             r.games = {listed};
             r.selectedGame = 0;
             r.BeginJoinSelected("");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.task));
        HeldPort silent;
        ASSERT_NE(silent.port, 0);
        Bind(silent.port);
        race.BeginInternet();
        race.EnterAddress("127.0.0.1", c.task == ETask::JOIN_GAME);
        race.ChooseLevel(0);
        c.begin(race);
        for (int step = 0; step < 20; ++step) {
            ASSERT_EQ(race.Step(), CRaceSetup::EOutcome::PENDING) << "step " << step;
            ASSERT_EQ(race.Task(), c.task);
        }
        ASSERT_NE(game->client, nullptr);
        EXPECT_TRUE(game->client->IsConnected()) << "taken, not refused";
        race.Cancel();
        EXPECT_FALSE(race.Busy());
        EXPECT_EQ(game->client, nullptr);
        EXPECT_EQ(game->server, nullptr);
        EXPECT_FALSE(race.remoteServer);
        EXPECT_FALSE(race.connectError) << "a cancel says nothing";
        EXPECT_FALSE(race.joinError);
        EXPECT_EQ(race.Step(), CRaceSetup::EOutcome::FAILED) << "no task left to step";
    }
}

} // namespace
