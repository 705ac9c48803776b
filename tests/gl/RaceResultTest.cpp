// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The result of a race as the game shows it, raced against a real server with a
// rival made of the game's own client: the game's main loop runs in real time
// from the lobby through the race and the end countdown to the statistics.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/Hud.h"
#include "save/ScoreStore.h"
#include "support/MenuWorld.h"
#include "support/Wait.h"

namespace {

// The test level with a second start cell at (0, 1), one for each racer.
std::string TwoStartLevel()
{
    std::string text = gamedata::kLevel;
    const std::string firstSlice = "{\n(0,1,0,0);\n(0,1,0,0);";
    text.replace(text.find(firstSlice), firstSlice.size(), "{\n(0,1,0,0);\n(0,1,0,1);");
    return text;
}

class RaceResult : public MenuWorld {
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        dir.Write("Data/Levels/race/race1.txt", TwoStartLevel());
        ServerEnvironment env = DefaultServerEnvironment();
        env.log = nullptr;
        server = std::make_unique<CServer>(0, false, "Data/Levels/race/", env);
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Eventually([&] { return server->IsListening(); }, std::chrono::seconds(2)));
        rivalStore.playerName = "RIVALE";
        rival = std::make_unique<CClient>(&rivalStore);
    }
    void TearDown() override
    {
        rival.reset();
        game->DeleteClient();
        server.reset();
        MenuWorld::TearDown();
    }

    // Runs passes of the game's main loop until the condition holds, at most
    // limitMs.
    bool PassesUntil(const std::function<bool()>& done, int limitMs)
    {
        const uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(limitMs);
        while (!done() && SDL_GetTicks() < end) {
            testing::internal::CaptureStdout(); // level loading reports itself
            game->Pass();
            testing::internal::GetCapturedStdout();
            SDL_Delay(1);
        }
        return done();
    }
    static size_t PlayersOf(CClient& client)
    {
        const size_t count = client.GetPlayerList().size();
        return count;
    }
    const RankingRow* Ranked(uint16_t id) const
    {
        for (const RankingRow& entry : game->Ranking().Rows()) {
            if (entry.id == id) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::unique_ptr<CServer> server;
    ScoreStore rivalStore;
    std::unique_ptr<CClient> rival;
    PlayerState rivalTaxi;
};

// The rival wins the only round a moment after it starts, so the game ends
// while the player's ranking still holds the wins from before the win.
TEST_F(RaceResult, TheStatisticsShowAWinReportedJustBeforeTheEnd)
{
    ASSERT_TRUE(rival->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(Eventually([&] { return rival->GetOwnId() != 0; }));
    rival->CreateGame("RENNEN", 4, 1, 1, "", {0});
    ASSERT_TRUE(Eventually([&] { return rival->GetCurrentGameId() >= 0; }));
    const uint16_t gameId = static_cast<uint16_t>(rival->GetCurrentGameId());

    CClient* client = game->GetClient();
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(Eventually([&] { return client->GetOwnId() != 0; }));
    client->JoinGame(gameId, "");
    ASSERT_TRUE(client->IsInGame());
    GameInfo info;
    info.id = gameId;
    info.maxPlayers = 4;
    menu->race.games = {info};
    menu->race.selectedGame = 0;
    Show(STATE_LOBBY);
    client->SetReady();

    rivalTaxi.positionX = rivalTaxi.positionY = rivalTaxi.positionZ = 1.5f;
    rival->SetOwnTaxi(&rivalTaxi);
    rival->SetReady();
    ASSERT_TRUE(PassesUntil([&] { return game->Screen().state == STATE_IN_GAME; }, 10000));
    ASSERT_TRUE(PassesUntil([&] { return rival->HasRoundStarted() && client->HasRoundStarted(); }, 10000));
    // Race frames: the ranking is copied with no win in it.
    ASSERT_TRUE(PassesUntil([&] { return game->Ranking().Rows().size() == 2; }, 10000));
    // Both on their starts, as far from the goal: the place is shared, out of both racers.
    ASSERT_TRUE(PassesUntil([&] { return game->CollectHudValues().placeCount == 2; }, 10000));
    EXPECT_EQ(game->CollectHudValues().place, 1);
    rival->ReportRoundWon();

    ASSERT_TRUE(PassesUntil([&] { return game->Screen().state == STATE_STATISTICS; }, 15000));
    // The frame that opened the statistics drew the race behind them: what it
    // drew stays.
    const uint16_t rivalId = rival->GetOwnId();
    ASSERT_NE(Ranked(rivalId), nullptr);
    EXPECT_EQ(static_cast<int>(Ranked(rivalId)->wins), 1)
        << "the last round's win, at the first frame of the statistics";
    EXPECT_EQ(game->Ranking().Rows().front().id, rivalId);
    // The round's winner and time, timed from this client's start of the round.
    ASSERT_TRUE(PassesUntil([&] { return !client->GetRoundResults().empty(); }, 5000));
    const std::vector<RoundResult> rounds = client->GetRoundResults();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_TRUE(rounds[0].hasWinner);
    EXPECT_EQ(rounds[0].winnerId, rivalId);
    EXPECT_EQ(rounds[0].winnerName, "RIVALE");
    EXPECT_TRUE(rounds[0].milliseconds.has_value());
    EXPECT_EQ(game->Places().Builds(), 1) << "the level's distances, once for its many frames";

    // The rival leaves: once the game's client knows and a ranking refresh has fallen
    // due since (one a second), the statistics still show the game's result.
    rival.reset();
    ASSERT_TRUE(PassesUntil([&] { return PlayersOf(*client) == 1; }, 10000));
    const uint32_t refreshDue = SDL_GetTicks() + 1000;
    PassesUntil([&] { return SDL_GetTicks() > refreshDue; }, 5000);
    ASSERT_NE(Ranked(rivalId), nullptr);
    EXPECT_EQ(static_cast<int>(Ranked(rivalId)->wins), 1);
    EXPECT_EQ(game->Ranking().Rows().size(), 2u);
}

} // namespace
