// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two real clients and the real server in one process race a two-level game to its end,
// driving the client as the race controller does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/NetHarness.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "save/ScoreStore.h"
#include "support/Port.h"

namespace {

struct Racer {
    explicit Racer(const std::string& name)
    {
        store.playerName = name;
        taxi.positionY = 1.0f;
    }
    // The race controller's frame: move the taxi, hand its block over.
    void Fly(float x)
    {
        taxi.positionX = x;
        client->SyncOwnTaxi();
    }
    std::optional<GameInfo> Info() { return client->GetGameInfo(); }

    ScoreStore store;
    PlayerState taxi;
    std::unique_ptr<CClient> client = std::make_unique<CClient>(&store, 20, 20);
};

class ClientRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<CServer>(0, true, levels.Path(), world.Environment());
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Eventually([&] { return server->IsListening(); }));
        port = server->GetPort();
    }
    void TearDown() override
    {
        alpha.client.reset();
        bravo.client.reset();
        server.reset();
    }
    // Both clients see the round running with its level; then the start time passes.
    void StartRound(uint8_t round, const std::string& previousMap)
    {
        for (Racer* racer : {&alpha, &bravo}) {
            ASSERT_TRUE(Eventually([&] {
                const auto info = racer->Info();
                return info && info->state == GameState::Running && info->currentRound == round &&
                       racer->client->GetMapPath() != previousMap && !racer->client->GetMapPath().empty();
            }));
            EXPECT_EQ(ReadFile(racer->client->GetMapPath()), levels.Content(round));
            EXPECT_FALSE(racer->client->HasRoundStarted()) << "three seconds of countdown";
        }
        world.Advance(4);
        for (Racer* racer : {&alpha, &bravo}) {
            ASSERT_TRUE(Eventually([&] { return racer->client->HasRoundStarted(); }));
        }
    }
    // What the other racer sees of this one's position.
    bool Sees(Racer& watcher, uint16_t id, float x, const char* name)
    {
        watcher.client->GetPlayerList(); // as the head-up display reads it every frame
        const RemoteTaxiMap taxis = watcher.client->CopyRemoteTaxis();
        const auto found = taxis.find(id);
        return found != taxis.end() && found->second.state.positionX == x &&
               std::string(found->second.state.name) == name;
    }

    TestWorld world;
    LevelFolder levels{2};
    std::unique_ptr<CServer> server;
    uint16_t port = 0;
    Racer alpha{"ALPHA"};
    Racer bravo{"BRAVOBRAVO"};
};

TEST_F(ClientRaceTest, TwoLevelRaceToTheStatistics)
{
    ASSERT_TRUE(alpha.client->Connect("127.0.0.1", port));
    ASSERT_TRUE(bravo.client->Connect("127.0.0.1", port));
    ASSERT_TRUE(Eventually([&] { return alpha.client->GetToken() != 0 && bravo.client->GetToken() != 0; }));
    EXPECT_TRUE(alpha.client->IsConnected());

    alpha.client->CreateGame("WETTFLUG", 4, 1, 1, "", {0, 1});
    ASSERT_TRUE(Eventually([&] { return alpha.client->GetCurrentGameId() >= 0; }));
    ASSERT_TRUE(alpha.client->IsInGame());
    const uint16_t gameId = static_cast<uint16_t>(alpha.client->GetCurrentGameId());

    ASSERT_TRUE(Eventually([&] {
        const std::vector<GameInfo> games = bravo.client->GetGameList();
        return std::any_of(games.begin(), games.end(), [&](const GameInfo& g) {
            return g.id == gameId && g.name.ToString() == "WETTFLUG" && g.playerCount == 1;
        });
    }));
    ASSERT_TRUE(bravo.client->JoinGame(gameId, ""));
    ASSERT_TRUE(bravo.client->IsInGame());

    for (Racer* racer : {&alpha, &bravo}) {
        racer->client->SetOwnTaxi(&racer->taxi);
        racer->client->SetReady();
    }
    StartRound(0, "");
    const std::string firstMap = alpha.client->GetMapPath();

    // Each sees the other fly, named from its own player list.
    alpha.Fly(3.5f);
    bravo.Fly(-2.0f);
    EXPECT_TRUE(Eventually([&] { return Sees(bravo, alpha.client->GetOwnId(), 3.5f, "ALPHA"); }));
    EXPECT_TRUE(Eventually([&] { return Sees(alpha, bravo.client->GetOwnId(), -2.0f, "BRAVOBRAVO"); }));
    EXPECT_EQ(bravo.client->CopyRemoteTaxis().size(), 1u) << "its own taxi is not a remote one";

    // Round 1: bravo crashes, alpha lands.
    bravo.client->ReportDied();
    alpha.client->ReportRoundWon();
    StartRound(1, firstMap);
    EXPECT_FALSE(std::filesystem::exists(firstMap)) << "the first round's file is gone";
    EXPECT_EQ(alpha.client->GetStartSlot() + bravo.client->GetStartSlot(), 1);

    // Round 2: alpha lands again; the game ends without a new level.
    alpha.client->ReportRoundWon();
    for (Racer* racer : {&alpha, &bravo}) {
        ASSERT_TRUE(Eventually([&] {
            const auto info = racer->Info();
            return info && info->state == GameState::Finished && info->currentRound == info->roundCount;
        }));
    }

    // The statistics: ranked by rounds won.
    std::vector<PlayerListEntry> ranking;
    ASSERT_TRUE(Eventually([&] {
        ranking = bravo.client->GetPlayerList();
        return ranking.size() == 2 && (ranking[0].score.wins + ranking[1].score.wins) == 2;
    }));
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const PlayerListEntry& a, const PlayerListEntry& b) { return a.score.wins > b.score.wins; });
    EXPECT_EQ(ranking[0].ident.name.ToString(), "ALPHA");
    EXPECT_EQ(ranking[0].score.wins, 2);
    EXPECT_EQ(ranking[1].ident.name.ToString(), "BRAVOBRAVO");
    EXPECT_EQ(ranking[1].score.wins, 0);
}

// Each racer learns how every round ended, once: nobody when all went out, else the
// racer whose wins grew, itself included.
TEST_F(ClientRaceTest, EveryRacerLearnsEachRoundsWinnerOnce)
{
    ASSERT_TRUE(alpha.client->Connect("127.0.0.1", port));
    ASSERT_TRUE(bravo.client->Connect("127.0.0.1", port));
    ASSERT_TRUE(Eventually([&] { return alpha.client->GetToken() != 0 && bravo.client->GetToken() != 0; }));
    alpha.client->CreateGame("WETTFLUG", 4, 1, 1, "", {0, 1});
    ASSERT_TRUE(Eventually([&] { return alpha.client->GetCurrentGameId() >= 0; }));
    ASSERT_TRUE(bravo.client->JoinGame(static_cast<uint16_t>(alpha.client->GetCurrentGameId()), ""));
    for (Racer* racer : {&alpha, &bravo}) {
        racer->client->SetOwnTaxi(&racer->taxi);
        racer->client->SetReady();
    }
    StartRound(0, "");
    const std::string firstMap = alpha.client->GetMapPath();
    const auto outcomeOf = [](Racer& racer) {
        std::optional<RoundOutcome> outcome;
        EXPECT_TRUE(Eventually([&] {
            racer.client->GetPlayerList(); // as the head-up display reads it every frame
            outcome = racer.client->TakeRoundOutcome();
            return outcome.has_value();
        }));
        return outcome.value_or(RoundOutcome{});
    };
    for (Racer* racer : {&alpha, &bravo}) {
        EXPECT_FALSE(racer->client->TakeRoundOutcome().has_value()) << "no round has ended yet";
    }

    alpha.client->ReportDied();
    bravo.client->ReportDied();
    StartRound(1, firstMap);
    for (Racer* racer : {&alpha, &bravo}) {
        const RoundOutcome outcome = outcomeOf(*racer);
        EXPECT_EQ(outcome.round, 0);
        EXPECT_FALSE(outcome.won) << "both went out";
        EXPECT_FALSE(racer->client->TakeRoundOutcome().has_value()) << "handed out once";
    }

    bravo.client->ReportRoundWon();
    for (Racer* racer : {&alpha, &bravo}) {
        const RoundOutcome outcome = outcomeOf(*racer);
        EXPECT_EQ(outcome.round, 1);
        EXPECT_TRUE(outcome.won);
        EXPECT_EQ(outcome.winnerId, bravo.client->GetOwnId());
        EXPECT_EQ(outcome.winnerName, "BRAVOBRAVO");
    }
}

TEST_F(ClientRaceTest, LostServerEndsTheThreadAndJoinDoesNotWait)
{
    ASSERT_TRUE(alpha.client->Connect("127.0.0.1", port));
    ASSERT_TRUE(Eventually([&] { return alpha.client->GetToken() != 0; }));
    server.reset();
    ASSERT_TRUE(Eventually([&] { return !alpha.client->IsConnected(); }));
    const auto begin = std::chrono::steady_clock::now();
    alpha.client->JoinGame(1, "");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_FALSE(alpha.client->IsInGame());
}

TEST_F(ClientRaceTest, ConnectFailsWhereNobodyListens)
{
    const uint16_t freePort = port;
    server.reset();
    EXPECT_FALSE(alpha.client->Connect("127.0.0.1", freePort));
}

// A listener whose queue is full drops new connection attempts unanswered, as an address
// where nobody answers does.
TEST(ClientConnect, GivesUpOnAnAddressThatDoesNotAnswer)
{
    const HeldPort listener(0);
    ASSERT_NE(listener.port, 0);
    sockaddr_in address = listener.Address();
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    // The queue is full once the first filler is through; the others' attempts go unanswered.
    pollfd first = {fillers[0], POLLOUT, 0};
    ASSERT_EQ(poll(&first, 1, 5000), 1);
    ASSERT_EQ(first.revents & (POLLERR | POLLHUP), 0);

    ScoreStore store;
    CClient client(&store);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect("127.0.0.1", listener.port));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
    EXPECT_FALSE(client.IsConnected());
    for (int filler : fillers) {
        close(filler);
    }
}

// Each join costs the server a connection, a player id and its log lines: Connect makes
// one connection, and it is the one that logs in.
TEST(ClientConnect, OpensExactlyOneConnection)
{
    const HeldPort held(8);
    ASSERT_NE(held.port, 0);
    const int listener = held.fd;

    ScoreStore store;
    store.playerName = "EINER";
    CClient client(&store);
    ASSERT_TRUE(client.Connect("127.0.0.1", held.port));
    // Accept until the connection that sends the log-in; any other one was closed unused.
    int accepted = 0;
    bool loggedIn = false;
    while (!loggedIn && accepted < 4) {
        pollfd waiting{listener, POLLIN, 0};
        ASSERT_EQ(poll(&waiting, 1, 5000), 1);
        const int connection = accept(listener, nullptr, nullptr);
        ASSERT_GE(connection, 0);
        ++accepted;
        pollfd reading{connection, POLLIN, 0};
        uint8_t batch[8 + 13] = {};
        loggedIn = poll(&reading, 1, 5000) == 1 && recv(connection, batch, sizeof batch, MSG_WAITALL) == sizeof batch &&
                   batch[8 + 2] == static_cast<uint8_t>(MessageType::Hello);
        close(connection);
    }
    EXPECT_TRUE(loggedIn);
    pollfd more{listener, POLLIN, 0};
    EXPECT_EQ(poll(&more, 1, 0), 0) << "no connection left waiting";
    EXPECT_EQ(accepted, 1);
}

} // namespace
