// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bots in a game of the server: one human and two bots, the bot thread stepped by the
// test with a fixed frame time and the server clock moved by hand. The human's ready
// starts the race, the bots fly and a bot's landing wins the round; a human joining the
// full game takes a bot's seat; the bots leave with the last human.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ClientRequests.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "net/server/BotDriver.h"
#include "net/server/Server.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class BotSession : public ::testing::Test {
protected:
    BotSession()
    {
        levels.Write("race1.txt", ReadFile("Data/Levels/race/race1.txt"));
        env.bots = 2;
        env.botSkill = 3;
        registry = std::make_unique<CGameRegistry>(true, levels.Path().string() + "/", env);
        human = std::make_unique<LocalClient>(*registry);
    }
    void SetUp() override
    {
        ASSERT_TRUE(human->LogIn("HUMAN"));
        gameId = human->CreateGame("BOTS", 3, {0});
        ASSERT_GE(gameId, 0);
        game = registry->FindGame(static_cast<uint16_t>(gameId));
        ASSERT_NE(game, nullptr);
    }
    std::vector<std::string> Names(LocalClient& client)
    {
        Messages answers;
        EXPECT_TRUE(client.Exchange(List(EncodeRequest(MessageType::GamePlayers)), answers));
        std::vector<PlayerIdent> idents;
        EXPECT_TRUE(DecodeAnswer(*Find(answers, MessageType::GamePlayers), idents));
        std::vector<std::string> names;
        for (const PlayerIdent& ident : idents) {
            names.push_back(ident.name.ToString());
        }
        return names;
    }
    PositionsAnswer Positions()
    {
        Messages answers;
        EXPECT_TRUE(human->Exchange({}, answers));
        PositionsAnswer positions;
        const CMessage* message = Find(answers, MessageType::Positions);
        EXPECT_NE(message, nullptr);
        if (message != nullptr) {
            EXPECT_TRUE(DecodeAnswer(*message, positions));
        }
        return positions;
    }

    TestWorld world;
    TempDir levels;
    ServerEnvironment env = world.Environment();
    std::unique_ptr<CGameRegistry> registry;
    std::unique_ptr<LocalClient> human;
    int gameId = -1;
    std::shared_ptr<CGameSession> game;
};

TEST_F(BotSession, TheHumansReadyStartsTheRaceAndABotWinsByLanding)
{
    EXPECT_EQ(Names(*human), (std::vector<std::string>{"HUMAN", "BOT-1", "BOT-2"}));
    EXPECT_EQ(game->GetInfo().playerCount, 3);
    ASSERT_EQ(human->Simple(MessageType::Ready), 1);
    ASSERT_EQ(game->GetInfo().state, GameState::Running);

    CBotDriver bots(*registry, 3);
    bots.Step(kFrame); // the countdown: bots wait on their starts
    const PositionsAnswer atStart = Positions();
    ASSERT_EQ(atStart.blocks.size(), 3u);
    EXPECT_EQ(atStart.blocks[0], PlayerStateBlock{}); // the human has sent nothing
    EXPECT_NE(atStart.blocks[1], PlayerStateBlock{});
    EXPECT_NE(atStart.blocks[1].positionX, atStart.blocks[2].positionX); // own start slots

    world.Advance(CGameSession::kStartDelay + 1);
    bool moved = false;
    for (int frame = 0; frame < 90 * 30 && game->GetInfo().state == GameState::Running; ++frame) {
        bots.Step(kFrame);
        if (frame == 60) {
            const PositionsAnswer flying = Positions();
            moved = flying.blocks[1] != atStart.blocks[1] && flying.blocks[2] != atStart.blocks[2];
        }
    }
    EXPECT_TRUE(moved);
    ASSERT_EQ(game->GetInfo().state, GameState::Finished); // one level: the win ends the game
    ScoresAnswer scores;
    game->GetScores(scores);
    ASSERT_EQ(scores.records.size(), 3u);
    EXPECT_EQ(scores.records[0].wins, 0);
    EXPECT_EQ(scores.records[1].wins + scores.records[2].wins, 1);
    Messages answers;
    ASSERT_TRUE(human->Exchange({}, answers));
    RoundStartAnswer end;
    ASSERT_NE(Find(answers, MessageType::RoundStart), nullptr);
    ASSERT_TRUE(DecodeAnswer(*Find(answers, MessageType::RoundStart), end));
    EXPECT_EQ(end.info.state, GameState::Finished);
}

TEST_F(BotSession, AHumanJoiningTheFullGameTakesTheLastBotsSeat)
{
    EXPECT_EQ(registry->CountGames(EGameFilter::Joinable), 1); // full of bots, still open to humans
    LocalClient joiner(*registry);
    ASSERT_TRUE(joiner.LogIn("JOINER"));
    ASSERT_EQ(joiner.Join(static_cast<uint16_t>(gameId)), 1);
    EXPECT_EQ(Names(joiner), (std::vector<std::string>{"HUMAN", "BOT-1", "JOINER"}));
    EXPECT_EQ(game->GetInfo().playerCount, 3);

    LocalClient third(*registry);
    ASSERT_TRUE(third.LogIn("THIRD"));
    ASSERT_EQ(third.Join(static_cast<uint16_t>(gameId)), 1);
    EXPECT_EQ(Names(third), (std::vector<std::string>{"HUMAN", "JOINER", "THIRD"}));
    LocalClient fourth(*registry);
    ASSERT_TRUE(fourth.LogIn("FOURTH"));
    EXPECT_EQ(fourth.Join(static_cast<uint16_t>(gameId)), 5); // no bot left to give up a seat

    // The bots left with the seats; the game goes with its last human.
    for (LocalClient* client : {human.get(), &joiner, &third}) {
        EXPECT_EQ(client->Simple(MessageType::QuitGame), 1);
    }
    EXPECT_EQ(registry->GetGameCount(), 0u);
}

TEST_F(BotSession, BotsLeaveWithTheLastHuman)
{
    EXPECT_EQ(human->Simple(MessageType::QuitGame), 1);
    EXPECT_EQ(registry->GetGameCount(), 0u);
    EXPECT_TRUE(game->IsClosed());
    EXPECT_EQ(game->GetInfo().playerCount, 0);
}

// The server's own bot thread beside its connection threads, on a loopback socket.
TEST_F(BotSession, TheServersBotThreadFliesWhileAPlayerPolls)
{
    CServer server(0, true, levels.Path().string() + "/", env);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(Eventually([&] { return server.IsListening(); }));
    SocketClient player(server.GetPort());
    Messages answers;
    ASSERT_TRUE(player.Exchange(0, List(EncodeRequest(HelloRequest{PlayerName::FromString("PLAYER")})), answers));
    HelloAnswer hello;
    ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
    CreateGameRequest create;
    create.name = GameName::FromString("NIGHT");
    create.maxPlayers = 3;
    ASSERT_TRUE(
        player.Exchange(hello.token,
                        List(EncodeRequest(create), EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {0}}),
                             EncodeRequest(MessageType::Ready)),
                        answers));
    ASSERT_EQ(CountOf(answers, MessageType::RoundStart), 1u); // the bots were ready
    world.Advance(CGameSession::kStartDelay + 1);

    // Both bots lift off their starts (placed 0.2 above them) while the player keeps polling.
    EXPECT_TRUE(Eventually(
        [&] {
            PositionsAnswer positions;
            const CMessage* message = nullptr;
            if (player.Exchange(hello.token, List(EncodeRequest(MessageType::Time)), answers)) {
                message = Find(answers, MessageType::Positions);
            }
            return message != nullptr && DecodeAnswer(*message, positions) && positions.blocks.size() == 3 &&
                   positions.blocks[1].positionY > 1.3f && positions.blocks[2].positionY > 1.3f;
        },
        std::chrono::seconds(10)));
    player.Close();
    EXPECT_TRUE(Eventually([&] { return server.GetRegistry()->GetGameCount() == 0; }));
}

} // namespace
