// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The listener and its connection handlers on real loopback sockets, each test with a
// server of its own on a free port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ClientRequests.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "net/server/Server.h"
#include "support/Hex.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Listener : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which GetPort reports once the server listens.
    // Start only begins the listener, so the helper polls IsListening before it reads the port. A
    // test that tunes env must do so before calling Launch, because the server receives env here.
    void Launch(bool multiGame = true)
    {
        server = std::make_unique<CServer>(0, multiGame, levels.Path(), env);
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(Eventually([&] { return server->IsListening(); }));
        port = server->GetPort();
        ASSERT_NE(port, 0);
    }
    // Logs a new socket client in (from that loopback address); its token in the out parameter.
    std::unique_ptr<SocketClient> LoggedIn(const std::string& name, uint32_t& token, const char* from = nullptr)
    {
        auto client = std::make_unique<SocketClient>(port, from);
        Messages answers;
        // The first batch of a connection goes out with token 0. The Hello answer carries the
        // token that every later batch must use. EXPECT rather than ASSERT lets the client come
        // back even when the server refuses it, so the caller can judge the token itself.
        EXPECT_TRUE(client->Exchange(0, List(EncodeRequest(HelloRequest{PlayerName::FromString(name)})), answers));
        HelloAnswer hello;
        EXPECT_FALSE(answers.empty());
        if (!answers.empty()) {
            EXPECT_TRUE(DecodeAnswer(*answers[0], hello));
        }
        // When no answer arrived, the token is whatever a fresh HelloAnswer holds.
        token = hello.token;
        return client;
    }

    // Owns the test clock and the log that the tests advance and search. env starts as this
    // world's environment and is tuned per test before Launch.
    TestWorld world;
    ServerEnvironment env = world.Environment();
    // Two level files; the level list test finds both.
    LevelFolder levels{2};
    // Destroying the server stops it, which the stop-timing test measures through reset.
    std::unique_ptr<CServer> server;
    uint16_t port = 0;
};

TEST_F(Listener, ATokenZeroBatchMustBeginWithHello)
{
    Launch();
    // A token-0 batch whose first message is not a Hello ends the connection without any answer.
    SocketClient rude(port);
    ASSERT_TRUE(rude.SendBatch(0, List(EncodeRequest(MessageType::Time))));
    EXPECT_TRUE(rude.WaitClosed(5s));

    SocketClient polite(port);
    Messages answers;
    // A Hello and a further request in the same token-0 batch are both answered, in order.
    ASSERT_TRUE(polite.Exchange(0,
                                List(EncodeRequest(HelloRequest{PlayerName::FromString("PILOT")}),
                                     EncodeRequest(GameListRequest{EGameFilter::Joinable, 0, 0, 0})),
                                answers));
    ASSERT_EQ(answers.size(), 2u);
    HelloAnswer hello;
    ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
    EXPECT_NE(hello.token, 0u);
    EXPECT_NE(hello.playerId, 0);
    // The list of joinable games while none exists; the session tests expect the same bytes from a
    // registry without games.
    EXPECT_EQ(ToHex(answers[1]->GetData(), answers[1]->size), "00 06 07 00 00 00");
}

TEST_F(Listener, ASecondHelloChangesTheToken)
{
    Launch();
    uint32_t first = 0;
    auto client = LoggedIn("PILOT", first);
    Messages answers;
    // A Hello on a connection that is already logged in is answered with a fresh token.
    ASSERT_TRUE(client->Exchange(first, List(EncodeRequest(HelloRequest{PlayerName::FromString("PILOT")})), answers));
    HelloAnswer hello;
    ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
    EXPECT_NE(hello.token, first);
    ASSERT_TRUE(client->Exchange(hello.token, List(EncodeRequest(MessageType::Time)), answers));
    // The old token now counts as a wrong token and ends the connection, so it can only be sent,
    // never exchanged.
    ASSERT_TRUE(client->SendBatch(first, List(EncodeRequest(MessageType::Time))));
    EXPECT_TRUE(client->WaitClosed(5s));
}

TEST_F(Listener, ReportsOutsideAGameGetNoAnswerAndJoiningTwiceAnswers3)
{
    Launch();
    uint32_t tokenA = 0;
    uint32_t tokenB = 0;
    auto a = LoggedIn("ALPHA", tokenA);
    auto b = LoggedIn("BRAVO", tokenB);
    Messages answers;
    // Died, StateUpdate and RoundWon from a player in no game produce no answer at all, so the
    // batch comes back empty.
    ASSERT_TRUE(b->Exchange(tokenB,
                            List(EncodeRequest(MessageType::Died), EncodeRequest(StateUpdateRequest{}),
                                 EncodeRequest(MessageType::RoundWon)),
                            answers));
    EXPECT_TRUE(answers.empty());

    CreateGameRequest create;
    create.name = GameName::FromString("RACE");
    create.maxPlayers = 4;
    ASSERT_TRUE(a->Exchange(tokenA, List(EncodeRequest(create)), answers));
    uint16_t gameId = 0;
    ASSERT_TRUE(DecodeU16Answer(*answers[0], gameId));
    // Both joins go in one batch. The first is accepted and the second, from a player already in
    // the game, gets status 3. The player count of 2 shows that b was counted once.
    ASSERT_TRUE(b->Exchange(
        tokenB, List(EncodeRequest(JoinGameRequest{gameId, {}}), EncodeRequest(JoinGameRequest{gameId, {}})), answers));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(ToHex(answers[0]->GetData(), 4), "00 04 0e 01");
    EXPECT_EQ(ToHex(answers[1]->GetData(), 4), "00 04 0e 03");
    EXPECT_EQ(server->GetRegistry()->FindGame(gameId)->GetInfo().playerCount, 2);
}

TEST_F(Listener, ClientsThatDropLeaveTheirGameAndTheLastOneRemovesIt)
{
    // With false, the creation at the end checks that this server's one game can be made again
    // once it is gone.
    Launch(false);
    uint32_t tokenA = 0;
    uint32_t tokenB = 0;
    auto a = LoggedIn("ALPHA", tokenA);
    auto b = LoggedIn("BRAVO", tokenB);
    CreateGameRequest create;
    create.name = GameName::FromString("RACE");
    create.maxPlayers = 4;
    Messages answers;
    ASSERT_TRUE(a->Exchange(tokenA, List(EncodeRequest(create)), answers));
    uint16_t gameId = 0;
    ASSERT_TRUE(DecodeU16Answer(*answers[0], gameId));
    ASSERT_TRUE(b->Exchange(tokenB, List(EncodeRequest(JoinGameRequest{gameId, {}})), answers));
    CGameRegistry& registry = *server->GetRegistry();
    const auto game = registry.FindGame(gameId);
    ASSERT_NE(game, nullptr);

    // Closing the creator's socket must take it out of the game; the game stays while one member
    // remains.
    a->Close();
    ASSERT_TRUE(Eventually([&] { return game->GetInfo().playerCount == 1; }));
    EXPECT_EQ(registry.GetGameCount(), 1u);
    b->Close();
    // The last member's drop removes the game from the registry. Every handler is reclaimed, so
    // the connection count falls to 0.
    ASSERT_TRUE(Eventually([&] { return registry.GetGameCount() == 0; }));
    ASSERT_TRUE(Eventually([&] { return server->GetConnectionCount() == 0; })); // handlers reclaimed
    EXPECT_TRUE(Eventually([&] { return world.Logged("Spiel " + std::to_string(gameId) + " geschlossen"); }));

    uint32_t tokenC = 0;
    auto c = LoggedIn("CHARLIE", tokenC); // the one game of this server may be made again
    // Status 1: creation succeeds again now that the removed game no longer occupies the server.
    ASSERT_TRUE(c->Exchange(tokenC, List(EncodeRequest(create)), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 1);
}

TEST_F(Listener, StoppingWithSilentClientsTakesUnderASecond)
{
    Launch();
    std::vector<std::unique_ptr<SocketClient>> silent;
    for (int i = 0; i < 8; ++i) {
        silent.push_back(std::make_unique<SocketClient>(port));
    }
    uint32_t token = 0;
    auto halfway = LoggedIn("HALF", token);
    // Four bytes are half of the eight-byte batch header: four bytes of token, then four of count,
    // as the framing cases in the session tests lay out. The handler is left waiting inside a
    // read.
    ASSERT_TRUE(halfway->SendBytes(FromHex("00 00 00 00"))); // half a batch header, then nothing
    // 8 silent connections plus the half-written one give 9 handlers.
    ASSERT_TRUE(Eventually([&] { return server->GetConnectionCount() == 9; }));

    const auto start = Clock::now();
    // Destroying the server must end the listener and all nine blocked handlers in under a second,
    // even though none of the nine will ever send more.
    server.reset();
    const auto took = Clock::now() - start;
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    // Each silent client then sees its socket closed.
    for (auto& client : silent) {
        EXPECT_TRUE(client->WaitClosed(1s));
    }
}

TEST_F(Listener, SilentAndStalledConnectionsAreDropped)
{
    // Both limits are shortened so the test ends within seconds. The silent client can only hit
    // the first one; the stalled one is built to hit the second.
    env.idleLimit = 300ms;
    env.messageLimit = 200ms;
    Launch();
    SocketClient silent(port);
    uint32_t token = 0;
    auto stalled = LoggedIn("STALL", token);
    // A complete batch with no messages goes first, so the stalled connection has already sent
    // something whole before its unfinished message.
    ASSERT_TRUE(stalled->SendBytes(ClientBatch(token, {})));
    std::vector<uint8_t> begun = ClientBatch(token, List(EncodeRequest(MessageType::Time)));
    // Dropping the last byte leaves the Time message one byte short, so the handler waits inside
    // it.
    begun.resize(begun.size() - 1); // a message begun, never ended
    ASSERT_TRUE(stalled->SendBytes(begun));
    EXPECT_TRUE(silent.WaitClosed(3s));
    EXPECT_TRUE(stalled->WaitClosed(3s));
    // Each of the two limits leaves a log line of its own.
    EXPECT_TRUE(Eventually([&] { return world.Logged("zu lange ohne vollstaendigen Stapel"); }));
    EXPECT_TRUE(Eventually([&] { return world.Logged("Nachricht nicht rechtzeitig vollstaendig"); }));
}

// A full server is knocked on from many addresses, so its refusals are reported once a
// minute in all, and the next line counts the ones that went unreported.
TEST_F(Listener, ConnectionsBeyondTheLimitAreClosedAtAcceptAndLoggedOnceAMinute)
{
    // With room for two connections, the two logged-in clients fill the server.
    env.maxConnections = 2;
    Launch();
    // Collects the log lines that name the refusal together with the limit 2. Their number is what
    // the once-a-minute rule bounds.
    const auto refusalLines = [&] {
        std::vector<std::string> found;
        for (const std::string& line : world.LogLines()) {
            if (line.find("abgewiesen: schon 2 Verbindungen") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    };
    uint32_t tokenA = 0;
    uint32_t tokenB = 0;
    auto a = LoggedIn("ALPHA", tokenA);
    auto b = LoggedIn("BRAVO", tokenB);
    // Four refusals from four addresses within the same minute of test clock.
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        SocketClient refused(port, from);
        EXPECT_TRUE(refused.WaitClosed(5s)) << from;
    }
    // Refused connections get no handler, so the count stays at 2.
    EXPECT_EQ(server->GetConnectionCount(), 2u);
    const auto first = refusalLines();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("127.0.0.2"), std::string::npos);
    EXPECT_EQ(first[0].find("seit der letzten Meldung"), std::string::npos);

    // Moves the test clock a minute on; the refusal report goes by this clock, not by wall time.
    world.Advance(60);
    SocketClient later(port, "127.0.0.6");
    EXPECT_TRUE(later.WaitClosed(5s));
    const auto both = refusalLines();
    ASSERT_EQ(both.size(), 2u) << "a minute on, a refusal is reported again";
    EXPECT_NE(both[1].find("127.0.0.6"), std::string::npos);
    EXPECT_NE(both[1].find("seit der letzten Meldung 3 weitere abgewiesen"), std::string::npos) << both[1];

    // Freeing a seat lets a new client in. The count must reach 1 before the login, so the login
    // does not race the server's cleanup.
    a->Close();
    ASSERT_TRUE(Eventually([&] { return server->GetConnectionCount() == 1; }));
    uint32_t tokenC = 0;
    auto c = LoggedIn("CHARLIE", tokenC);
    EXPECT_NE(tokenC, 0u);
}

TEST_F(Listener, OneAddressHoldsAtMostItsShareAndItsRefusalsAreLoggedOnceAMinute)
{
    // Only the per-address limit is set here; every other setting keeps its value from the
    // environment.
    env.maxPerAddress = 2;
    Launch();
    const auto refusalLines = [&] {
        const auto lines = world.LogLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("127.0.0.2") != std::string::npos && line.find("von dieser Adresse") != std::string::npos;
        });
    };
    uint32_t tokens[3] = {};
    auto first = LoggedIn("ERSTER", tokens[0], "127.0.0.2");
    auto second = LoggedIn("ZWEITER", tokens[1], "127.0.0.2");
    auto elsewhere = LoggedIn("ANDERER", tokens[2], "127.0.0.3");
    ASSERT_NE(tokens[2], 0u) << "another address keeps its own share";
    // The TCP connect itself succeeds; the refusal shows only as an immediate close.
    for (int attempt = 0; attempt < 4; ++attempt) {
        SocketClient hog(port, "127.0.0.2");
        ASSERT_TRUE(hog.Connected());
        EXPECT_TRUE(hog.WaitClosed(5s)) << attempt;
    }
    EXPECT_EQ(server->GetConnectionCount(), 3u) << "a refused connection gets no handler";
    EXPECT_EQ(refusalLines(), 1);

    world.Advance(60);
    SocketClient later(port, "127.0.0.2");
    EXPECT_TRUE(later.WaitClosed(5s));
    EXPECT_EQ(refusalLines(), 2) << "a minute on, the address is reported again";

    // Closing one of the two frees that address's share. The count must drop to 2 before the new
    // login.
    first->Close();
    ASSERT_TRUE(Eventually([&] { return server->GetConnectionCount() == 2; }));
    uint32_t again = 0;
    auto replacement = LoggedIn("NEUER", again, "127.0.0.2");
    EXPECT_NE(again, 0u) << "a slot freed by a closed connection can be taken again";
    Messages answers;
    // The refusals left the address's remaining connection working.
    EXPECT_TRUE(second->Exchange(tokens[1], List(EncodeRequest(MessageType::Time)), answers));
}

// A guesser's batch of wrong passwords: the third one costs its address a pause, during
// which every join to the game is refused unchecked, from any of its connections; the
// right password from elsewhere, or after the pause, still joins. The log counts the
// guesses and never shows them.
TEST_F(Listener, WrongPasswordsPauseTheGuessersAddressAndAreLoggedAsCounts)
{
    Launch();
    uint32_t tokens[4] = {};
    auto creator = LoggedIn("WIRT", tokens[0], "127.0.0.2");
    auto guesser = LoggedIn("RATER", tokens[1], "127.0.0.3");
    auto sameAddress = LoggedIn("RATER2", tokens[2], "127.0.0.3");
    auto friendly = LoggedIn("FREUND", tokens[3], "127.0.0.4");
    CreateGameRequest create;
    create.name = GameName::FromString("GEHEIM");
    create.maxPlayers = 4;
    create.password = Password::FromString("sesam");
    Messages answers;
    ASSERT_TRUE(creator->Exchange(tokens[0], List(EncodeRequest(create)), answers));
    uint16_t gameId = 0;
    ASSERT_TRUE(DecodeU16Answer(*answers[0], gameId));
    // Builds a join request for the game with the given password.
    const auto join = [&](const char* password) {
        return EncodeRequest(JoinGameRequest{gameId, Password::FromString(password)});
    };

    Messages guesses;
    // Twenty wrong guesses, followed by the right password, all in one batch from 127.0.0.3.
    for (int i = 0; i < 20; ++i) {
        guesses.push_back(join(("rate" + std::to_string(i)).c_str()));
    }
    guesses.push_back(join("sesam"));
    ASSERT_TRUE(guesser->Exchange(tokens[1], std::move(guesses), answers));
    ASSERT_EQ(answers.size(), 21u);
    // Every join gets the same refusal bytes, the right password included. A wrong-password
    // refusal and a refusal during the pause therefore look alike on the wire.
    for (const auto& answer : answers) {
        EXPECT_EQ(ToHex(answer->GetData(), answer->size), "00 04 0e 05") << "refused, byte for byte as ever";
    }
    // A second connection from the same address is refused as well while the pause lasts.
    ASSERT_TRUE(sameAddress->Exchange(tokens[2], List(join("sesam")), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 5) << "the pause holds for the whole address";
    ASSERT_TRUE(friendly->Exchange(tokens[3], List(join("sesam")), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 1) << "another address is not slowed down";

    world.Advance(1); // the pause three wrong guesses cost
    // Once the pause is over, the guesser's right password is checked again and accepted. The game
    // then holds creator, friend and guesser, hence 3.
    ASSERT_TRUE(guesser->Exchange(tokens[1], List(join("sesam")), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 1) << "the right password waits no longer than the pause";
    EXPECT_EQ(server->GetRegistry()->FindGame(gameId)->GetInfo().playerCount, 3);

    // The first wrong guess is logged at once with its counts, and the rest go into the line a
    // minute later. That line holds 2 wrong guesses (the second and third, after which the pause
    // began) and 19 joins refused unchecked. The 19 are guesses 3 to 19 (17), the right password
    // at the end of that batch, and the join from the second connection.
    EXPECT_TRUE(world.Logged("Adresse 127.0.0.3: 1 falsche Passwoerter, 0 Beitritte ohne Pruefung abgewiesen"));
    world.Advance(60);
    EXPECT_TRUE(Eventually([&] {
        return world.Logged("Adresse 127.0.0.3: 2 falsche Passwoerter, 19 Beitritte ohne Pruefung abgewiesen");
    }));
    // No log line may contain any guessed password or the real one.
    for (const std::string& line : world.LogLines()) {
        EXPECT_EQ(line.find("rate"), std::string::npos) << line;
        EXPECT_EQ(line.find("sesam"), std::string::npos) << line;
    }
}

// Only a connection that takes part stays: one in a game, or one that chats or creates
// in the lobby; one that only asks for the time and the lists is closed with a line.
TEST_F(Listener, AConnectionThatOnlyLooksAroundIsClosedAfterTheLobbyTimeout)
{
    // A lobby connection is closed after 600 test-clock seconds without taking part.
    env.lobbyIdleSeconds = 600;
    Launch();
    uint32_t tokens[3] = {};
    auto looker = LoggedIn("GUCKER", tokens[0]);
    auto racer = LoggedIn("FAHRER", tokens[1]);
    auto chatter = LoggedIn("PLAUDER", tokens[2]);
    CreateGameRequest create;
    create.name = GameName::FromString("RENNEN");
    create.maxPlayers = 4;
    Messages answers;
    // racer is now in a game, which keeps it whatever it asks later.
    ASSERT_TRUE(racer->Exchange(tokens[1], List(EncodeRequest(create)), answers));

    // Halfway through, looker only queries while chatter chats, which counts as taking part.
    world.Advance(300);
    ASSERT_TRUE(looker->Exchange(tokens[0],
                                 List(EncodeRequest(MessageType::Time), EncodeRequest(MessageType::LobbyPlayers),
                                      EncodeRequest(GameListRequest{EGameFilter::Joinable, 0, 0, 0}),
                                      EncodeRequest(MessageType::LevelList)),
                                 answers));
    EXPECT_EQ(answers.size(), 4u);
    ASSERT_TRUE(chatter->Exchange(tokens[2], List(EncodeRequest(ChatRequest{ChatText::FromString("hallo")})), answers));

    // 600 s after the logins: looker has only queried since its Hello, and chatter's last chat was
    // 300 s ago, so only looker is over the limit.
    world.Advance(300);
    const std::pair<SocketClient*, uint32_t> everyone[] = {
        {looker.get(), tokens[0]}, {racer.get(), tokens[1]}, {chatter.get(), tokens[2]}};
    // Each client sends one batch after the clock has moved. The looker's batch is answered, and
    // its connection is then closed.
    for (const auto& [client, token] : everyone) {
        ASSERT_TRUE(client->Exchange(token, List(EncodeRequest(MessageType::Time)), answers))
            << "the batch that ends it is still answered";
    }
    EXPECT_TRUE(looker->WaitClosed(5s));
    EXPECT_TRUE(
        Eventually([&] { return world.Logged("in keinem Spiel und seit 600 s nur Zeit- und Listenabfragen"); }));
    EXPECT_TRUE(racer->Exchange(tokens[1], List(EncodeRequest(MessageType::Time)), answers));
    EXPECT_TRUE(chatter->Exchange(tokens[2], List(EncodeRequest(MessageType::Time)), answers));
    // Only racer and chatter remain.
    EXPECT_TRUE(Eventually([&] { return server->GetConnectionCount() == 2; }));
}

// Two busy addresses fill every seat but the reserve; a newcomer's address still gets
// in, twice, while a busy one is turned away even though seats are free.
TEST_F(Listener, TheLastSeatsAreKeptForAddressesWithAtMostOneConnection)
{
    // Eight seats, of which the last two are kept back.
    env.maxConnections = 8;
    env.reservedSeats = 2;
    Launch();
    std::vector<std::unique_ptr<SocketClient>> held;
    // Three plain connections from each of two addresses; a seat is held without any Hello.
    for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<SocketClient>(port, from));
        }
    }
    // Six seats are taken, so only the two reserved seats remain.
    ASSERT_TRUE(Eventually([&] { return server->GetConnectionCount() == 6; }));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SocketClient busy(port, "127.0.0.2");
        EXPECT_TRUE(busy.WaitClosed(5s)) << attempt;
    }
    uint32_t tokens[2] = {};
    auto newcomer = LoggedIn("NEU", tokens[0], "127.0.0.4");
    auto companion = LoggedIn("NEU2", tokens[1], "127.0.0.4");
    EXPECT_NE(tokens[0], 0u);
    EXPECT_NE(tokens[1], 0u) << "an address with one connection may take the last seat";
    EXPECT_EQ(server->GetConnectionCount(), 8u);
    const auto lines = world.LogLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("die letzten 2 Plaetze") != std::string::npos; }),
        1)
        << "reserve refusals are logged once a minute";
}

TEST_F(Listener, APeerThatClosesBeforeItsAnswerCostsOnlyItsConnection)
{
    Launch();
    for (int i = 0; i < 5; ++i) {
        SocketClient hasty(port);
        // A Hello with a default name and a level list request. The socket is closed before the
        // answers are read, so the server writes to a peer that is gone.
        ASSERT_TRUE(hasty.SendBatch(0, List(EncodeRequest(HelloRequest{}), EncodeRequest(MessageType::LevelList))));
        hasty.Close();
    }
    uint32_t token = 0;
    // The server still accepts and serves a new client afterwards, with the full list from the
    // two-file folder.
    auto steady = LoggedIn("STEADY", token);
    Messages answers;
    ASSERT_TRUE(steady->Exchange(token, List(EncodeRequest(MessageType::LevelList)), answers));
    std::vector<LevelEntry> entries;
    ASSERT_TRUE(DecodeAnswer(*answers[0], entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].fileName.ToString(), "1_two.txt");
}

TEST_F(Listener, ACrowdJoiningAtOnceIsServedInFull)
{
    Launch();
    std::vector<std::unique_ptr<SocketClient>> crowd;
    // All forty send their Hello before any answer is read, so all forty requests are pending at
    // once.
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(std::make_unique<SocketClient>(port));
        ASSERT_TRUE(crowd.back()->Connected());
        ASSERT_TRUE(crowd.back()->SendBatch(0, List(EncodeRequest(HelloRequest{PlayerName::FromString("X")}))));
    }
    std::vector<uint16_t> ids;
    for (auto& client : crowd) {
        BatchHeader header;
        Messages answers;
        ASSERT_TRUE(client->ReceiveBatch(header, answers));
        HelloAnswer hello;
        ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
        // The header of the answer batch carries the token that the Hello just issued.
        EXPECT_EQ(header.token, hello.token);
        ids.push_back(hello.playerId);
    }
    std::sort(ids.begin(), ids.end());
    // After sorting, std::unique returns the end iterator only when no two ids are equal.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()); // every id once
    EXPECT_EQ(server->GetRegistry()->GetLobbySize(), 40u);
}

TEST_F(Listener, APortInUseEndsTheListenerWithoutListening)
{
    Launch();
    // A second server on the port that the first one holds.
    CServer second(port, true, levels.Path(), world.Environment());
    // Start succeeds; opening the port fails afterwards, leaving a finished listener that never
    // listened.
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(Eventually([&] { return second.HasFinished(); }));
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.Stop(), -1);
    EXPECT_TRUE(world.Logged("kann nicht geoeffnet werden"));
}

} // namespace
