// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's handling of server answers, fed as hand-written bytes without a socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "net/MemoryStream.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "net/WireRecords.h"
#include "net/client/Client.h"
#include "save/ScoreStore.h"
#include "support/HeldClient.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A server message: length, type, status, then the payload.
std::unique_ptr<CMessage> Answer(uint8_t type, uint8_t status, const Bytes& payload = {})
{
    // The length counts the four header bytes with the payload and is written big-endian: a 2-byte
    // payload gives length 6, sent as 0x00 0x06, followed by type and status.
    const uint16_t length = static_cast<uint16_t>(4 + payload.size());
    Bytes bytes = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), type, status};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return std::make_unique<CMessage>(length, bytes.data());
}

// Big-endian, as every field here except the game id in RoundStart: 0x1234 becomes 0x12 then 0x34.
void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A fixed-width text field: longer text is cut to the width and shorter text is zero-padded, so
// "ANNA" at width 10 is four letters and six zeros. A text of exactly the width has no terminating
// zero, which the ten-letter names in the position tests rely on.
void PutText(Bytes& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

// GameInfo with id, name and state; the other bytes zero.
void PutGame(Bytes& out, uint16_t id, const std::string& name, uint8_t state = 0)
{
    // Each record is 2 + 15 + 8 + 1 = 26 bytes, the record size the zero-filled list test appends
    // by hand. The state goes into the second of the eight trailing bytes.
    PutU16(out, id);
    PutText(out, name, 15);
    const uint8_t rest[8] = {0, state, 1, 1, 4, 1, 1, 2};
    out.insert(out.end(), rest, rest + 8);
    out.push_back(0);
}

// A count followed by 26-byte records: two games make 2 + 52 = 54 bytes, so dropping the last byte
// leaves the second record one byte short.
Bytes GameList(const std::vector<std::pair<uint16_t, std::string>>& games)
{
    Bytes payload;
    PutU16(payload, static_cast<uint16_t>(games.size()));
    for (const auto& [id, name] : games) {
        PutGame(payload, id, name);
    }
    return payload;
}

// A count followed by 12-byte records, each a 2-byte id and a 10-byte name: two players make 2 +
// 24 = 26 bytes.
Bytes Idents(const std::vector<std::pair<uint16_t, std::string>>& players)
{
    Bytes payload;
    PutU16(payload, static_cast<uint16_t>(players.size()));
    for (const auto& [id, name] : players) {
        PutU16(payload, id);
        PutText(payload, name, 10);
    }
    return payload;
}

// Positions: ids, then one 92-byte block each whose positionX (offset 36) is x.
Bytes Positions(const std::vector<std::pair<uint16_t, float>>& racers)
{
    // All ids come first, then the blocks in the same order: two racers make 2 + 4 + 184 = 190
    // bytes. Every byte except positionX is zero, so a racer at x 0.0 sends an all-zero block.
    Bytes payload;
    PutU16(payload, static_cast<uint16_t>(racers.size()));
    for (const auto& racer : racers) {
        PutU16(payload, racer.first);
    }
    for (const auto& racer : racers) {
        Bytes block(92, 0);
        std::memcpy(block.data() + 36, &racer.second, 4); // little-endian host
        payload.insert(payload.end(), block.begin(), block.end());
    }
    return payload;
}

// 31 bytes: the game id in little-endian order, a 15-byte name, nine bytes whose second is the
// state and last is the round, the start slot, then the start time big-endian. A start of 1003
// ends in 0x00 0x00 0x03 0xEB.
Bytes RoundStart(uint16_t gameId, uint8_t state, uint8_t round, uint8_t slot, uint32_t start)
{
    Bytes payload;
    payload.push_back(static_cast<uint8_t>(gameId)); // little-endian here only
    payload.push_back(static_cast<uint8_t>(gameId >> 8));
    PutText(payload, "RACE", 15);
    const uint8_t rest[9] = {0, state, 2, 2, 4, 1, 1, 2, round};
    payload.insert(payload.end(), rest, rest + 9);
    payload.push_back(slot);
    for (int shift = 24; shift >= 0; shift -= 8) {
        payload.push_back(static_cast<uint8_t>(start >> shift));
    }
    return payload;
}

// JoinGame as the menu calls it, answered with status once the request is queued.
void JoinAnswered(CClient& client, uint16_t gameId, uint8_t status)
{
    // JoinGame waits for its answer, so it runs on a second thread. The answer is fed only after
    // the queue has grown, so it meets a join that is already pending. A late answer with no
    // pending join is ignored, as the test of a join after the limit shows.
    const size_t before = client.QueuedTypes().size();
    std::thread joining([&] { client.JoinGame(gameId, ""); });
    EXPECT_TRUE(Eventually([&] { return client.QueuedTypes().size() > before; }));
    EXPECT_TRUE(client.HandleMessage(*Answer(14, status)));
    // The thread captures the client by reference, so it must be joined before this function
    // returns.
    joining.join();
}

// The client runs on clocks the test controls: seconds for the round start and ticks for request
// intervals, chat arrival times and the chat limit. In the chat test 1000 ticks are the limit's
// second.
class ClientTest : public ::testing::Test {
protected:
    ClientTest()
    {
        store.playerName = "TESTER";
        // Both lambdas capture this, so a test moves the client's clocks by assigning to seconds
        // or ticks.
        client.SetClocks([this] { return seconds; }, [this] { return ticks; });
        // Without Open, the client queues no request; see the test of clients without a
        // connection.
        EXPECT_TRUE(client.Open());
    }
    // Returns HandleMessage's result; the tests expect false only when a payload is shorter than
    // its type needs.
    bool Handle(uint8_t type, uint8_t status, const Bytes& payload = {})
    {
        return client.HandleMessage(*Answer(type, status, payload));
    }
    size_t RemoteCount() { return client.CopyRemoteTaxis().size(); }

    // The store is declared before the client, which takes its address.
    ScoreStore store;
    int64_t seconds = 5000;
    uint64_t ticks = 1000000;
    HeldClient client{&store};
};

TEST_F(ClientTest, StartsOutsideAnyGame)
{
    EXPECT_FALSE(client.IsInGame());
    // -1 marks both "in no game" and "no start slot".
    EXPECT_EQ(client.GetCurrentGameId(), -1);
    EXPECT_EQ(client.GetStartSlot(), -1);
    EXPECT_EQ(client.GetToken(), 0u);
    EXPECT_FALSE(client.GetGameInfo().has_value());
    EXPECT_FALSE(client.HasRoundStarted());
    EXPECT_EQ(client.GetMapPath(), "");
}

TEST_F(ClientTest, HelloSetsTokenAndOwnId)
{
    // A 4-byte big-endian token, then a 2-byte id: 0x12345678 and 0x002A, which is 42.
    ASSERT_TRUE(Handle(0, 1, {0x12, 0x34, 0x56, 0x78, 0x00, 0x2A}));
    EXPECT_EQ(client.GetToken(), 0x12345678u);
    EXPECT_EQ(client.GetOwnId(), 42);
}

// Status-only answers and the game membership they lead to.
TEST_F(ClientTest, MembershipAnswers)
{
    struct Case {
        const char* what;
        // Each row runs on a fresh client, so joining, and then any answer, starts from no
        // membership.
        std::optional<uint8_t> joinAnswer; // the status answering JoinGame(9), if joining
        std::optional<uint8_t> type;       // then this answer, if any
        uint8_t status;
        Bytes payload;
        bool inGame;
        int32_t gameId;
    };
    // Type 5 with status 1 carries the new game's id (7); other statuses leave the client outside.
    // In the last row, a type 1 answer with status 1 after a join ends membership, while
    // GetCurrentGameId still reports 9.
    const Case cases[] = {
        {"created", std::nullopt, 5, 1, {0x00, 0x07}, true, 7},
        {"creation refused", std::nullopt, 5, 5, {0x00, 0x00}, false, -1},
        {"already in a game", std::nullopt, 5, 3, {0x00, 0x00}, false, -1},
        {"joined", 1, std::nullopt, 0, {}, true, 9},
        {"join refused", 5, std::nullopt, 0, {}, false, -1},
        {"quit answered", 1, 1, 1, {}, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh client per row keeps one row's membership out of the next; all rows share the
        // fixture's store.
        HeldClient fresh(&store);
        ASSERT_TRUE(fresh.Open());
        if (c.joinAnswer) {
            JoinAnswered(fresh, 9, *c.joinAnswer);
        }
        if (c.type) {
            ASSERT_TRUE(fresh.HandleMessage(*Answer(*c.type, c.status, c.payload)));
        }
        EXPECT_EQ(fresh.IsInGame(), c.inGame);
        EXPECT_EQ(fresh.GetCurrentGameId(), c.gameId);
    }
}

TEST_F(ClientTest, AnswersWithoutEffectChangeNothing)
{
    // Types 12 and 13 are accepted with any of these statuses and change nothing.
    for (uint8_t type : {12, 13}) {
        for (uint8_t status : {1, 4, 5}) {
            EXPECT_TRUE(Handle(type, status));
        }
    }
    // 257 bytes is one whole chat payload: a 2-byte sender id and the 255-byte text field.
    EXPECT_TRUE(Handle(22, 0, Bytes(257, 0))) << "a chat line changes no membership";
    // An unknown type still returns true, so one unknown message does not fail its batch.
    EXPECT_TRUE(Handle(200, 0)) << "an unknown type is skipped";
    EXPECT_FALSE(client.IsInGame());
    EXPECT_EQ(client.GetToken(), 0u);
}

// Every handled type with one byte less than it needs fails the pass.
TEST_F(ClientTest, MessagesShorterThanTheirTypeNeedsFail)
{
    struct Case {
        uint8_t type;
        uint8_t status;
        Bytes payload;
    };
    // Each payload below is exactly one byte short of what its type needs, so only the length
    // check decides the result.
    Bytes listOfTwoGames = GameList({{1, "A"}, {2, "B"}});
    listOfTwoGames.pop_back();
    Bytes twoPlayers = Idents({{1, "A"}, {2, "B"}});
    twoPlayers.pop_back();
    Bytes twoRacers = Positions({{1, 0.0f}, {2, 0.0f}});
    twoRacers.pop_back();
    // A count of 1 and id 5, then 5 bytes of the 6-byte score record.
    Bytes scores = {0x00, 0x01, 0x00, 0x05, 0, 0, 1, 2, 1}; // one byte missing
    Bytes map = {0x00, 0x05, 'a', 'b', 'c', 'd'};           // announces 5, carries 4
    // Game id 1, state 2, round 0, slot 0, start 100, which is 31 bytes, cut to 30 below.
    Bytes roundStart = RoundStart(1, 2, 0, 0, 100);
    roundStart.pop_back();
    // The first rows are short by one byte: hello needs 6 bytes, the time answer 4 and the
    // creation answer 2. The last two rows cut into the 2-byte count itself.
    const Case cases[] = {
        {0, 1, {0, 0, 0, 1, 0}}, {4, 0, {0, 0, 1}}, {5, 1, {0}},        {7, 0, listOfTwoGames}, {9, 0, twoPlayers},
        {18, 1, twoPlayers},     {19, 1, scores},   {20, 0, twoRacers}, {11, 1, map},           {21, 1, roundStart},
        {7, 0, {0x00}},          {20, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_FALSE(Handle(c.type, c.status, c.payload));
    }
    // A failed message leaves everything as it was: no token, map file or start slot was taken
    // from a partial payload.
    EXPECT_EQ(client.GetToken(), 0u);
    EXPECT_EQ(client.GetMapPath(), "");
    EXPECT_EQ(client.GetStartSlot(), -1);
}

TEST_F(ClientTest, TwoListReadsWithinTheIntervalQueueOneRequest)
{
    // The first read queues a game-list request (type 7); a read 50 ticks later falls inside the
    // interval and queues nothing.
    client.GetGameList();
    ticks += 50;
    client.GetGameList();
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{7}));
    // 101 ticks later, outside a game, the player list asks for the lobby's players (type 9).
    ticks += 101;
    client.GetPlayerList(); // not in a game: the lobby's players
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{7, 9}));

    // A creation answer with status 1 and game id 1 makes the client a member, so the next
    // player-list read asks for two things: the game's players (18) and their scores (19).
    ASSERT_TRUE(Handle(5, 1, {0x00, 0x01}));
    ticks += 101;
    client.GetPlayerList();
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{7, 9, 18, 19}));

    // Positions arrive every pass of a race; the ranking must still get fresh lists.
    ticks += 101;
    // An empty positions answer (count 0) has no effect on the player-list interval: the following
    // read still queues 18 and 19.
    ASSERT_TRUE(Handle(20, 0, {0x00, 0x00}));
    client.GetPlayerList();
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{7, 9, 18, 19, 18, 19}));
}

TEST_F(ClientTest, GameLeavingTheListStaysInIt)
{
    // Merging by id: game 1, missing from the second list, stays. Game 2 keeps its place but takes
    // the new name.
    ASSERT_TRUE(Handle(7, 0, GameList({{1, "ERSTES"}, {2, "ZWEITES"}})));
    ASSERT_TRUE(Handle(7, 0, GameList({{2, "NEU"}})));
    const std::vector<GameInfo> games = client.GetGameList();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].id, 1);
    EXPECT_EQ(games[0].name.ToString(), "ERSTES");
    EXPECT_EQ(games[1].name.ToString(), "NEU") << "a known id is replaced in place";
}

TEST_F(ClientTest, PlayerListFollowsEachAnswer)
{
    ASSERT_TRUE(Handle(9, 0, Idents({{3, "ANNA"}, {5, "BERT"}})));
    // Scores: a count of 2, ids 5 and 9, then one 6-byte record each whose third byte is the wins,
    // 2 for id 5 and 7 for id 9.
    ASSERT_TRUE(Handle(19, 1, {0x00, 0x02, 0x00, 0x05, 0x00, 0x09, 0, 0, 2, 2, 1, 0, 0, 0, 7, 3, 1, 0}));
    // The game's player list replaces the lobby list completely, since ANNA is gone, while id 5
    // keeps its score under its new name.
    ASSERT_TRUE(Handle(18, 1, Idents({{5, "BERTA"}, {8, "CARL"}})));
    std::vector<PlayerListEntry> players = client.GetPlayerList();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].ident.id, 5);
    EXPECT_EQ(players[0].ident.name.ToString(), "BERTA");
    EXPECT_EQ(players[0].score.wins, 2) << "scores stay with a known id; id 9 was ignored";
    EXPECT_EQ(players[1].ident.id, 8);
    EXPECT_EQ(players[1].score.wins, 0);

    // A type 18 answer with status 4 and no players empties the list.
    ASSERT_TRUE(Handle(18, 4, {0x00, 0x00}));
    EXPECT_TRUE(client.GetPlayerList().empty());
}

TEST_F(ClientTest, PositionsComposeRemoteTaxis)
{
    // Token 1, own id 1, so position block 1 is this client's own taxi.
    ASSERT_TRUE(Handle(0, 1, {0, 0, 0, 1, 0x00, 0x01})); // own id 1
    ASSERT_TRUE(Handle(18, 1, Idents({{1, "SELF"}, {2, "ZEHNZEICHN"}, {3, "DREI"}})));
    ASSERT_TRUE(Handle(20, 0, Positions({{1, 9.0f}, {2, 1.5f}, {3, 2.5f}})));
    RemoteTaxiMap taxis = client.CopyRemoteTaxis();
    ASSERT_EQ(taxis.size(), 2u) << "own id skipped";
    RemoteTaxi destroyed = taxis.at(2);
    const PlayerState& two = destroyed.state;
    EXPECT_EQ(two.id, 2);
    EXPECT_FLOAT_EQ(two.positionX, 1.5f);
    // The block holds only positionX, so these timers, the ghost flag and the size values come
    // from the client, not from the wire.
    EXPECT_FLOAT_EQ(two.explodeTimer, 3.0f);
    EXPECT_FLOAT_EQ(two.crashTimer, 3.0f);
    EXPECT_FALSE(two.ghost);
    EXPECT_FLOAT_EQ(two.height, 0.2f);
    EXPECT_FLOAT_EQ(two.width, 0.4f);
    EXPECT_FLOAT_EQ(two.length, 0.7f);
    EXPECT_STREQ(two.name, "ZEHNZEICHN") << "a full 10-byte name is terminated";
    taxis.at(3).state.positionX = 99.0f;
    EXPECT_FLOAT_EQ(client.CopyRemoteTaxis().at(3).state.positionX, 2.5f) << "a copy, not the client's record";
    // The race's changes are written back into the client's record, so the next positions answer
    // shows whether they are kept.
    destroyed.state.ghost = true; // what the race does to a destroyed racer
    destroyed.state.explodeTimer = 0.5f;
    destroyed.state.crashTimer = 0.25f;
    client.Picture().PutRemoteTaxi(2, destroyed);

    ASSERT_TRUE(Handle(18, 1, Idents({{1, "SELF"}}))); // the player list is rewritten...
    // Id 2 is updated in place, id 3 is missing and gets dropped, and id 4 is new and gets the
    // default values.
    ASSERT_TRUE(Handle(20, 0, Positions({{1, 9.0f}, {2, 4.0f}, {4, 0.0f}})));
    const RemoteTaxiMap next = client.CopyRemoteTaxis();
    ASSERT_EQ(next.size(), 2u) << "3 left, 4 came";
    EXPECT_FALSE(next.count(3));
    const PlayerState& kept = next.at(2).state;
    EXPECT_FLOAT_EQ(kept.positionX, 4.0f);
    EXPECT_TRUE(kept.ghost);
    EXPECT_FLOAT_EQ(kept.explodeTimer, 0.5f);
    EXPECT_FLOAT_EQ(kept.crashTimer, 0.25f);
    EXPECT_STREQ(kept.name, "") << "...and no record points into it";
    EXPECT_FLOAT_EQ(next.at(4).state.explodeTimer, 3.0f);
    EXPECT_TRUE(next.at(2).placed);
    EXPECT_FALSE(next.at(4).placed) << "an all-zero block: the racer has not sent one yet";

    // Game 1, state 2, round 1, slot 0, start 100.
    ASSERT_TRUE(Handle(21, 1, RoundStart(1, 2, 1, 0, 100)));
    EXPECT_FALSE(client.CopyRemoteTaxis().at(2).state.ghost) << "a new round clears the ghost";
}

TEST_F(ClientTest, ServerClockEstimateAndRoundStart)
{
    // A join answer with status 1 makes this client a member even with no join pending; the game's
    // id is only known once the round start arrives.
    ASSERT_TRUE(Handle(14, 1));
    // The server is at 1000 seconds while the client is at 5000, so server times map to local
    // times by adding 4000.
    ASSERT_TRUE(Handle(4, 0, {0x00, 0x00, 0x03, 0xE8})); // server at 1000 while we are at 5000
    // The game id is sent as bytes 0x02 0x01 and read back as 0x0102. The start at server time
    // 1003 falls at local time 5003.
    ASSERT_TRUE(Handle(21, 1, RoundStart(0x0102, 2, 1, 3, 1003)));
    EXPECT_EQ(client.GetStartSlot(), 3);
    const std::optional<GameInfo> info = client.GetGameInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->id, 0x0102);
    EXPECT_EQ(info->state, GameState::Running);
    EXPECT_EQ(info->currentRound, 1);

    struct Step {
        int64_t local;
        int32_t left;
        bool started;
    };
    // At 5003, 0 seconds are left and the round has still not started; it counts as started only
    // from 5004, when the result is -1.
    for (const Step& step : {Step{5000, 3, false}, Step{5003, 0, false}, Step{5004, -1, true}}) {
        seconds = step.local;
        EXPECT_EQ(client.SecondsToRoundStart(), step.left) << step.local;
        EXPECT_EQ(client.HasRoundStarted(), step.started) << step.local;
    }
    // A type 1 answer with status 1 ends membership: the started state and the game information go
    // with it.
    ASSERT_TRUE(Handle(1, 1));
    EXPECT_FALSE(client.HasRoundStarted()) << "only inside a game";
    EXPECT_FALSE(client.GetGameInfo().has_value());
}

// Members of a game before its first round, during it and after the last one. Only an
// announced round that runs has started; its start time of 0 before the announcement
// lies in the past of every clock.
TEST_F(ClientTest, RoundStartedOnlyOnceAnnounced)
{
    struct Case {
        const char* what;
        std::optional<uint8_t> state; // the state of the game in a RoundStart, if one came
        bool started;
    };
    // Start 990 lies ten seconds before the server's 1000. The finished row still does not count
    // as started, although its start time has passed.
    const Case cases[] = {
        {"joined, no round announced yet", std::nullopt, false},
        {"round running, start time passed", static_cast<uint8_t>(GameState::Running), true},
        {"game finished", static_cast<uint8_t>(GameState::Finished), false},
    };
    for (const Case& c : cases) {
        HeldClient fresh{&store};
        fresh.SetClocks([this] { return seconds; }, [this] { return ticks; });
        ASSERT_TRUE(fresh.Open());
        ASSERT_TRUE(fresh.HandleMessage(*Answer(14, 1))) << c.what;
        ASSERT_TRUE(fresh.IsInGame()) << c.what;
        if (c.state) {
            ASSERT_TRUE(fresh.HandleMessage(*Answer(4, 0, {0x00, 0x00, 0x03, 0xE8}))) << c.what; // server at 1000
            ASSERT_TRUE(fresh.HandleMessage(*Answer(21, 1, RoundStart(1, *c.state, 0, 0, 990)))) << c.what;
        }
        EXPECT_EQ(fresh.HasRoundStarted(), c.started) << c.what;
    }
}

TEST_F(ClientTest, RoundStartWithOtherStatusChangesNothing)
{
    // Only status 1 applies a round start; with status 5 the slot stays -1.
    ASSERT_TRUE(Handle(21, 5, RoundStart(1, 2, 1, 3, 1003)));
    EXPECT_EQ(client.GetStartSlot(), -1);
}

TEST_F(ClientTest, MapFilesGoToPrivateTemporaryFiles)
{
    for (uint8_t status : {4, 5, 0}) {
        // Whatever the payload, a map answer with status 4, 5 or 0 writes no file.
        EXPECT_TRUE(Handle(11, status, {0x00, 0x00}));
        EXPECT_TRUE(Handle(11, status, {0x00, 0x03, 'a', 'b', 'c'}));
        EXPECT_EQ(client.GetMapPath(), "") << "status " << static_cast<int>(status);
    }
    // The payload announces 3 bytes and carries 5; only the announced 3 are written.
    ASSERT_TRUE(Handle(11, 1, {0x00, 0x03, 'a', 'b', 'c', 'x', 'y'}));
    const std::string first = client.GetMapPath();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ReadFile(first), "abc") << "never more than the announced length";
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // The content "/." is written into a file; it does not become a path.
    ASSERT_TRUE(Handle(11, 1, {0x00, 0x02, '/', '.'}));
    const std::string second = client.GetMapPath();
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(first)) << "the previous round's file is removed";
    EXPECT_EQ(ReadFile(second), "/.");
    // A client that never opened still handles messages passed to it directly.
    auto other = std::make_unique<CClient>(&store);
    ASSERT_TRUE(other->HandleMessage(*Answer(11, 1, {0x00, 0x01, 'z'})));
    const std::string last = other->GetMapPath();
    ASSERT_TRUE(std::filesystem::exists(last));
    other.reset();
    EXPECT_FALSE(std::filesystem::exists(last)) << "destruction removes the last file";
}

// The server counts the last round's win before it sends the finish, but an answer to a
// Scores request of the same batch may have been taken just before: only a Scores answer
// of a later batch holds the final wins.
TEST_F(ClientTest, WinsAreFinalWithTheFirstScoresOfABatchAfterTheFinish)
{
    // An 8-byte batch header whose last byte is the message count, then the messages back to back.
    const auto batch = [](std::vector<std::unique_ptr<CMessage>> messages) {
        Bytes out = {0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(messages.size())};
        for (const auto& message : messages) {
            out.insert(out.end(), message->GetData(), message->GetData() + message->size);
        }
        return out;
    };
    // One score entry for id 2 with the given wins.
    const auto scores = [](uint8_t wins) {
        Bytes payload;
        PutU16(payload, 1);
        PutU16(payload, 2);
        payload.insert(payload.end(), {0, 0, wins, 3, 0, 0});
        return Answer(19, 1, payload);
    };
    const auto receive = [&](Bytes bytes) {
        CMemoryStream stream(std::move(bytes));
        return client.ReceiveBatch(stream);
    };
    // Membership in game 2 and a player list holding id 2, the entry whose wins are checked at the
    // end.
    ASSERT_TRUE(Handle(5, 1, {0x00, 0x02}));
    ASSERT_TRUE(Handle(18, 1, Idents({{2, "RIVALE"}})));

    std::vector<std::unique_ptr<CMessage>> running;
    running.push_back(Answer(21, 1, RoundStart(2, 2, 0, 0, 100)));
    running.push_back(scores(0));
    ASSERT_TRUE(receive(batch(std::move(running))));
    EXPECT_FALSE(client.HasFinalScores()) << "the game runs";

    std::vector<std::unique_ptr<CMessage>> finish;
    // The only difference from the running batch is the state byte; the scores after it still
    // carry 0 wins.
    finish.push_back(Answer(21, 1, RoundStart(2, 4, 1, 0, 100)));
    finish.push_back(scores(0));
    ASSERT_TRUE(receive(batch(std::move(finish))));
    EXPECT_FALSE(client.HasFinalScores()) << "a Scores answer in the finish's own batch";
    const std::vector<uint8_t> queued = client.QueuedTypes();
    const std::vector<uint8_t> players = {18, 19};
    EXPECT_NE(std::search(queued.begin(), queued.end(), players.begin(), players.end()), queued.end())
        << "the finish asks for the players and their wins at once";

    std::vector<std::unique_ptr<CMessage>> next;
    // The first scores answer of the next batch brings the final wins, 1.
    next.push_back(scores(1));
    ASSERT_TRUE(receive(batch(std::move(next))));
    EXPECT_TRUE(client.HasFinalScores());
    EXPECT_EQ(client.GetPlayerList().at(0).score.wins, 1);

    client.LeaveGame();
    EXPECT_FALSE(client.HasFinalScores()) << "nothing of the old game";
}

// Whole batches from a stream: the header's count must be met by whole messages.
TEST_F(ClientTest, BatchesFailWhenTheyDoNotHoldWhatTheyAnnounce)
{
    // Hello: length 10 = 4 header bytes + token 9 + id 4. Time: length 8 = 4 header bytes + 4
    // bytes of time.
    const Bytes hello = {0x00, 0x0A, 0, 1, 0, 0, 0, 9, 0x00, 0x04};
    const Bytes time = {0x00, 0x08, 4, 0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    const auto batch = [](uint8_t count, std::vector<Bytes> parts) {
        Bytes out = {0, 0, 0, 0, 0, 0, 0, count};
        for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // A cut header has 5 of its 8 bytes. A length of 3 is less than the 4-byte message header. The
    // cut message announces 8 bytes and carries 5.
    const Case cases[] = {
        {"two whole messages", batch(2, {hello, time}), true},
        {"empty batch", batch(0, {}), true},
        {"count beyond the messages", batch(3, {hello, time}), false},
        {"cut header", Bytes{0, 0, 0, 0, 0}, false},
        {"length below the header", batch(1, {Bytes{0x00, 0x03, 4, 0}}), false},
        {"cut message", batch(1, {Bytes{0x00, 0x08, 4, 0, 0}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CClient fresh(&store);
        CMemoryStream stream(c.bytes);
        EXPECT_EQ(fresh.ReceiveBatch(stream), c.ok);
    }
    CClient fresh(&store);
    CMemoryStream stream(batch(2, {hello, time}));
    // Both messages of one batch take effect: the hello's token and id are read.
    ASSERT_TRUE(fresh.ReceiveBatch(stream));
    EXPECT_EQ(fresh.GetToken(), 9u);
    EXPECT_EQ(fresh.GetOwnId(), 4);
}

TEST_F(ClientTest, LeavingEndsMembershipAtOnce)
{
    ASSERT_TRUE(Handle(5, 1, {0x00, 0x02}));
    // The round start is what queues 18 and 19, the first two entries of the expected queue.
    ASSERT_TRUE(Handle(21, 1, RoundStart(2, 2, 0, 0, 100)));
    ASSERT_TRUE(Handle(20, 0, Positions({{7, 1.0f}})));
    client.LeaveGame();
    EXPECT_FALSE(client.IsInGame());
    EXPECT_EQ(client.GetCurrentGameId(), -1);
    EXPECT_FALSE(client.GetGameInfo().has_value());
    EXPECT_EQ(RemoteCount(), 0u);
    // The 1000 ticks leave the request interval behind, so the read queues the lobby's players (9)
    // after the leave (15).
    ticks += 1000;
    client.GetPlayerList();
    // The round start asked for the game's players; after leaving, the lobby's.
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{18, 19, 15, 9})) << "back in the lobby";
}

TEST_F(ClientTest, CreateGameQueuesTheGameAndOneMessagePerLevel)
{
    // One message (12) per entry of the level list {3, 1}, after the creation request (5).
    client.CreateGame("RENNEN", 4, 1, 1, "geheim", {3, 1});
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{5, 12, 12}));
}

TEST_F(ClientTest, JoinWithoutARunningThreadDoesNotWait)
{
    CClient unconnected(&store);
    const auto begin = std::chrono::steady_clock::now();
    // A client that never opened answers JoinGame at once, returns true and stays outside any
    // game.
    EXPECT_TRUE(unconnected.JoinGame(4, "pw"));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_EQ(unconnected.GetCurrentGameId(), -1);
    EXPECT_FALSE(unconnected.IsInGame());
}

// A list asked with a count longer than the server's games ends in zero-filled records:
// they are no games, neither a new entry nor a blank over game 0.
TEST_F(ClientTest, ZeroFilledGameRecordsAreNoGames)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, std::string>> games;
        size_t zeroRecords;
    };
    const Case cases[] = {
        {"after game 0", {{0, "NULLTE"}}, 1},
        {"alone", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldClient fresh(&store);
        Bytes payload = GameList(c.games);
        // Raises the low byte of the count, which holds for counts below 256, and appends 26 zero
        // bytes per extra record.
        payload[1] = static_cast<uint8_t>(c.games.size() + c.zeroRecords);
        payload.resize(payload.size() + 26 * c.zeroRecords, 0);
        ASSERT_TRUE(fresh.HandleMessage(*Answer(7, 0, payload)));
        // The second pass checks that a zero record does not overwrite game 0, which is known by
        // then.
        ASSERT_TRUE(fresh.HandleMessage(*Answer(7, 0, payload))); // and again, over the first
        const std::vector<GameInfo> games = fresh.GetGameList();
        ASSERT_EQ(games.size(), c.games.size());
        for (size_t i = 0; i < games.size(); ++i) {
            EXPECT_EQ(games[i].id, c.games[i].first);
            EXPECT_EQ(games[i].name.ToString(), c.games[i].second);
        }
    }
}

// The main thread takes a level's path and then opens it: the file it took must outlive
// the next arrival, and no file may go before its successor is on disk.
TEST_F(ClientTest, LevelFilesOutliveTheNextArrivalWhileTakenAndUntilASuccessorIsWritten)
{
    TempDir folder;
    client.SetMapFolder(folder.Path().string());
    // Feeds a level with status 1, swallows the client's output and returns what it wrote to
    // stderr.
    const auto map = [&](const std::string& text) {
        Bytes payload = {0x00, static_cast<uint8_t>(text.size())};
        payload.insert(payload.end(), text.begin(), text.end());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Handle(11, 1, payload));
        testing::internal::GetCapturedStdout();
        return testing::internal::GetCapturedStderr();
    };
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };

    map("eins");
    const std::string first = client.GetMapPath(); // taken: the main thread loads it
    // "eins" has been taken and is kept; "zwei" arrives without being taken.
    map("zwei");
    EXPECT_TRUE(exists(first)) << "the taken file outlives the next arrival";
    map("drei");
    EXPECT_TRUE(exists(first));
    // Taking "drei" removes "eins", which was taken before, and "zwei", which was never taken, so
    // one file remains in the folder.
    const std::string third = client.GetMapPath();
    EXPECT_EQ(ReadFile(third), "drei");
    EXPECT_FALSE(exists(first)) << "a newer one was taken";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "the untaken one went too";

    // Points the folder at a path that does not exist, so the next file cannot be written.
    client.SetMapFolder(folder.File("missing"));
    EXPECT_EQ(map("vier"), "->Error creating tempfile!\n");
    EXPECT_TRUE(exists(third)) << "no successor was written";
    // After the failed write nothing is left to take; this read returns "" and the third file goes
    // with it.
    EXPECT_EQ(client.GetMapPath(), "");
    EXPECT_FALSE(exists(third));
}

// A client that never connected, whose thread never ran or that has lost its server
// sends nothing: requests are not kept for a connection that will not come.
TEST_F(ClientTest, NothingIsQueuedWithoutAConnection)
{
    HeldClient never(&store);
    // The false flag keeps this client's thread from running, so its Open fails.
    HeldClient unstarted(&store, false);
    EXPECT_FALSE(unstarted.Open());
    HeldClient lost(&store);
    ASSERT_TRUE(lost.Open());
    // Stop turns this client into one that has lost its connection, the only case here where
    // HasLostConnection is true.
    lost.Stop();
    struct Case {
        const char* what;
        CClient& client;
        bool lostConnection;
    };
    const Case cases[] = {
        {"never connected", never, false}, {"thread never ran", unstarted, false}, {"lost", lost, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.client.IsConnected());
        EXPECT_EQ(c.client.HasLostConnection(), c.lostConnection);
        // Reads are repeated over several frames, so they would queue requests again once the
        // interval has passed.
        for (int frame = 0; frame < 3; ++frame) { // a screen that stays open
            c.client.GetGameList();
            c.client.GetPlayerList();
        }
        c.client.CreateGame("RENNEN", 4, 1, 1, "", {0});
        c.client.RequestLevelList();
        c.client.JoinGame(2, "");
        c.client.SetReady();
        c.client.ReportDied();
        c.client.ReportRoundWon();
        c.client.LeaveGame();
        EXPECT_TRUE(c.client.QueuedTypes().empty());
        EXPECT_FALSE(c.client.IsInGame());
    }
}

// The menu has given up and says "Fehler beim Beitreten!": if the server takes the
// player in after all, the client leaves again and its late answer changes nothing.
TEST_F(ClientTest, AJoinAnswerAfterTheLimitIsLeftAndIgnored)
{
    // Without an answer, JoinGame returns after its limit and queues a leave (15) and a lobby
    // player request (9) after the join (14).
    client.JoinGame(4, ""); // nobody answers within the limit
    EXPECT_FALSE(client.IsInGame());
    EXPECT_EQ(client.GetCurrentGameId(), -1);
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{14, 15, 9})) << "join, leave again, lobby players";

    // The late join answer, status 1, no longer finds a pending join and is ignored.
    ASSERT_TRUE(Handle(14, 1)); // the late success
    EXPECT_FALSE(client.IsInGame());
    EXPECT_EQ(client.GetCurrentGameId(), -1);

    // JoinAnswered feeds the answer while the new join is pending, so this answer takes effect.
    JoinAnswered(client, 6, 1); // the next join's own answer counts
    EXPECT_TRUE(client.IsInGame());
    EXPECT_EQ(client.GetCurrentGameId(), 6);
}

TEST_F(ClientTest, LevelListIsKeptAsTheServerSendsIt)
{
    EXPECT_FALSE(client.GetLevelList().has_value());
    client.RequestLevelList();
    EXPECT_EQ(client.QueuedTypes(), (std::vector<uint8_t>{10}));
    std::vector<LevelEntry> levels(2);
    levels[0].index = 0;
    levels[0].fileName = FixedText<20>::FromString("berg.txt");
    levels[1].index = 7;
    // A control byte and a percent sign in a file name are kept as sent.
    levels[1].fileName = FixedText<20>::FromString("t\x01l%s.txt");
    ASSERT_TRUE(client.HandleMessage(*EncodeLevelListAnswer(levels)));
    EXPECT_EQ(client.GetLevelList(), levels);
    Bytes cut = {0x00, 0x01};
    // A count of 1 followed by 31 bytes, short of one whole record.
    cut.resize(2 + 31, 0);
    EXPECT_FALSE(Handle(10, 0, cut)) << "a record short";
}

// A ChatLine payload: sender id, then the text in its 255-byte field.
Bytes ChatPayload(uint16_t sender, const Bytes& text)
{
    // 2 + 255 = 257 bytes: text beyond 255 bytes is cut, and shorter text is padded with zeros.
    Bytes payload;
    PutU16(payload, sender);
    for (size_t i = 0; i < 255; ++i) {
        payload.push_back(i < text.size() ? text[i] : 0);
    }
    return payload;
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Each line is kept with its sender, its arrival and its text as it may be shown.
TEST_F(ClientTest, ChatLinesAreKeptWithTheirSenderAndShownText)
{
    struct Case {
        const char* what;
        uint16_t sender;
        Bytes text;
        std::string shown;
    };
    // Bytes outside printable ASCII become '?', text ends at the first zero, and a full 255-byte
    // field without a terminator is kept whole.
    const Case cases[] = {
        {"plain", 3, BytesOf("Hallo %s %n!"), "Hallo %s %n!"},
        {"bytes outside printable ASCII", 0x0102, {'a', 0x1B, '[', '2', 'J', 0xFF, 0x80}, "a?[2J??"},
        {"cut at the first zero", 9, {'j', 'a', 0, 'n', 'e', 'i', 'n'}, "ja"},
        {"the whole field", 4, Bytes(255, 'x'), std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves the clock, so each line's receivedAt matches the ticks of its own arrival.
        ticks += 10;
        ASSERT_TRUE(Handle(22, 0, ChatPayload(c.sender, c.text)));
        const std::vector<ChatLine> lines = client.GetChatLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().senderId, c.sender);
        EXPECT_EQ(lines.back().text, c.shown);
        EXPECT_EQ(lines.back().receivedAt, ticks);
    }
    // After the four lines above and these ten, only the last eight are kept, "zeile 2" to "zeile
    // 9".
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Handle(22, 0, ChatPayload(1, BytesOf("zeile " + std::to_string(i)))));
    }
    const std::vector<ChatLine> lines = client.GetChatLines();
    ASSERT_EQ(lines.size(), 8u) << "the last eight";
    EXPECT_EQ(lines.front().text, "zeile 2");
    EXPECT_EQ(lines.back().text, "zeile 9");
}

// A line shorter than its field fails the batch like any short answer; a longer one is
// refused alone, the batch goes on.
TEST_F(ClientTest, AChatLineOfAnotherLengthIsRefused)
{
    Bytes shortLine = ChatPayload(3, BytesOf("kurz"));
    shortLine.pop_back();
    Bytes longLine = ChatPayload(3, BytesOf("lang"));
    longLine.push_back('!');
    testing::internal::CaptureStderr();
    // The short line fails its message like any short payload and logs nothing.
    EXPECT_FALSE(Handle(22, 0, shortLine));
    // The long line returns true, so its batch goes on, but it is logged and not kept.
    EXPECT_TRUE(Handle(22, 0, longLine));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("->Error: Chat line of wrong length"), std::string::npos) << log;
    EXPECT_TRUE(client.GetChatLines().empty());
}

// Chat (type 3): the text zero-padded to 255 bytes; one line a second at most, an empty
// line never.
TEST_F(ClientTest, SendChatQueuesTheTextZeroPaddedAtMostOnceASecond)
{
    // QueuedBytes gives the bytes of each queued message.
    const auto sent = [this] { return client.QueuedBytes(); };
    EXPECT_FALSE(client.SendChat(""));
    EXPECT_TRUE(sent().empty());

    ASSERT_TRUE(client.SendChat("Hallo Welt"));
    ASSERT_EQ(sent().size(), 1u);
    // Length 0x0102 is 258 = 3 header bytes (length and type 3) + the 255-byte text field.
    Bytes expected = {0x01, 0x02, 0x03};
    PutText(expected, "Hallo Welt", 255);
    EXPECT_EQ(sent()[0], expected);
    EXPECT_TRUE(client.GetChatLines().empty()) << "the own line comes back from the server";

    // 999 ticks after the last line is within the second, so this line is refused; at 1000 ticks
    // the next one is accepted.
    ticks += 999;
    EXPECT_FALSE(client.SendChat("zu schnell"));
    EXPECT_EQ(sent().size(), 1u);
    ticks += 1;
    ASSERT_TRUE(client.SendChat(std::string(300, 'y')));
    ASSERT_EQ(sent().size(), 2u);
    // 300 letters are cut to the 255-byte field, so the message stays 258 bytes and its last byte
    // is a letter.
    EXPECT_EQ(sent()[1].size(), 258u);
    EXPECT_EQ(sent()[1][257], 'y') << "cut to the field";

    HeldClient unconnected(&store);
    // A client that never opened sends no chat.
    EXPECT_FALSE(unconnected.SendChat("niemand"));
}

} // namespace
