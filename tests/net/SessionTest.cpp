// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Game sessions and request handling, driven through connection handlers in the test's
// own thread: lobby, levels, ready, rounds, wins, positions and the length rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/ClientRequests.h"
#include "net/MessageTable.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "support/Hex.h"

namespace {

// Returns the map file content of a batch of answers as text, for comparison with
// LevelFolder::Content. It returns "(none)" when there is no MapFile answer or it does not decode,
// so a missing map fails the comparison instead of dereferencing null.
std::string MapIn(const Messages& answers)
{
    const CMessage* message = Find(answers, MessageType::MapFile);
    std::vector<uint8_t> bytes;
    if (message == nullptr || !DecodeMapFileAnswer(*message, bytes)) {
        return "(none)";
    }
    return std::string(bytes.begin(), bytes.end());
}

// Drives a CGameRegistry through LocalClient handlers in the test's own thread, without sockets. a
// and b log in before every test, a first.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(a.LogIn("ALPHA"));
        ASSERT_TRUE(b.LogIn("BRAVO"));
    }
    // a creates a game with the levels, b joins it; both are then ready.
    uint16_t StartRace(const std::vector<uint8_t>& keys, Messages& aAnswers, Messages& bAnswers)
    {
        const int id = a.CreateGame("RACE", 4, keys);
        EXPECT_GE(id, 0);
        EXPECT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
        // a's Ready only waits. b's, as the last, starts round 0, and its own batch carries b's
        // map and round start.
        EXPECT_TRUE(a.Exchange(List(EncodeRequest(MessageType::Ready)), aAnswers));
        EXPECT_TRUE(b.Exchange(List(EncodeRequest(MessageType::Ready)), bAnswers));
        Messages mapsForA;
        // a's map and round start were queued for it when b's Ready started the round. An empty
        // batch fetches them, and they replace a's Ready answers.
        EXPECT_TRUE(a.Exchange({}, mapsForA));
        aAnswers = std::move(mapsForA);
        return static_cast<uint16_t>(id);
    }
    // Uses EXPECT rather than ASSERT because it returns a value. A missing answer yields a default
    // RoundStartAnswer after the failure is recorded.
    static RoundStartAnswer RoundStartIn(const Messages& answers)
    {
        RoundStartAnswer roundStart;
        const CMessage* message = Find(answers, MessageType::RoundStart);
        EXPECT_NE(message, nullptr);
        if (message != nullptr) {
            EXPECT_TRUE(DecodeAnswer(*message, roundStart));
        }
        return roundStart;
    }
    ScoresAnswer Scores(LocalClient& client)
    {
        Messages answers;
        EXPECT_TRUE(client.Exchange(List(EncodeRequest(MessageType::Scores)), answers));
        ScoresAnswer scores;
        EXPECT_TRUE(DecodeAnswer(*Find(answers, MessageType::Scores), scores));
        return scores;
    }
    // Sends a payload-less report and returns the answers of the same batch.
    Messages Report(LocalClient& client, MessageType type)
    {
        Messages answers;
        EXPECT_TRUE(client.Exchange(List(EncodeRequest(type)), answers));
        return answers;
    }

    TestWorld world;
    // Three level files, compared through Content(0) to Content(2).
    LevelFolder levels{3};
    CGameRegistry registry{true, levels.Path(), world.Environment()};
    LocalClient a{registry};
    LocalClient b{registry};
};

TEST_F(Session, FirstReadyWaitsAndTheLastStartsRoundZero)
{
    const int id = a.CreateGame("RACE", 4, {0, 1, 2});
    ASSERT_GE(id, 0);
    ASSERT_EQ(b.Join(static_cast<uint16_t>(id)), 1);

    Messages aAnswers;
    // With b not yet ready, a's Ready is answered alone and the game keeps waiting.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::Ready)), aAnswers));
    ASSERT_EQ(aAnswers.size(), 1u);
    EXPECT_EQ(Hex(ToHex(aAnswers[0]->GetData(), 4)), "00 04 0d 01");
    EXPECT_EQ(registry.FindGame(static_cast<uint16_t>(id))->GetInfo().state, GameState::Waiting);

    Messages bAnswers;
    // b is the last to be ready. Its batch gets the first level's map, the round start and its
    // Ready status, and, since the game now runs, Positions at the end.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(MessageType::Ready)), bAnswers));
    ASSERT_EQ(bAnswers.size(), 4u);
    EXPECT_EQ(TypeOf(*bAnswers[0]), static_cast<uint8_t>(MessageType::MapFile));
    EXPECT_EQ(TypeOf(*bAnswers[1]), static_cast<uint8_t>(MessageType::RoundStart));
    EXPECT_EQ(TypeOf(*bAnswers[2]), static_cast<uint8_t>(MessageType::Ready));
    EXPECT_EQ(TypeOf(*bAnswers[3]), static_cast<uint8_t>(MessageType::Positions)); // last, while running
    EXPECT_EQ(MapIn(bAnswers), levels.Content(0));
    const RoundStartAnswer forB = RoundStartIn(bAnswers);
    // Slots follow the order of joining: creator a has 0 and b has 1.
    EXPECT_EQ(forB.slot, 1);
    // The round starts three test-clock seconds after the Ready. Reports before then are ignored,
    // which is why the tests advance the clock by 3 before racing.
    EXPECT_EQ(forB.startTime, world.Now() + 3);
    EXPECT_EQ(forB.info.id, id);
    EXPECT_EQ(forB.info.state, GameState::Running);
    EXPECT_EQ(forB.info.currentRound, 0);
    // roundCount is the number of level keys given at creation.
    EXPECT_EQ(forB.info.roundCount, 3);
    EXPECT_EQ(forB.info.playerCount, 2);

    // a gets the same level, with its own slot, from its queue.
    ASSERT_TRUE(a.Exchange({}, aAnswers));
    EXPECT_EQ(MapIn(aAnswers), levels.Content(0));
    EXPECT_EQ(RoundStartIn(aAnswers).slot, 0);
}

TEST_F(Session, AWinInTheLastRoundFinishesTheGameWithoutAMap)
{
    Messages aAnswers;
    Messages bAnswers;
    StartRace({0, 1, 2}, aAnswers, bAnswers);
    // In rounds 1 and 2, a wins the running round once its countdown is over. Its own batch
    // carries the next level's map and round start, while b fetches the same from its queue.
    for (int round = 1; round <= 2; ++round) {
        world.Advance(3);
        const Messages answers = Report(a, MessageType::RoundWon);
        EXPECT_EQ(MapIn(answers), levels.Content(round));
        EXPECT_EQ(RoundStartIn(answers).info.currentRound, round);
        ASSERT_TRUE(b.Exchange({}, bAnswers));
        EXPECT_EQ(MapIn(bAnswers), levels.Content(round));
    }
    world.Advance(3);
    // b wins round 2, the last of the three.
    const Messages last = Report(b, MessageType::RoundWon);
    EXPECT_EQ(Find(last, MessageType::MapFile), nullptr);
    EXPECT_EQ(Find(last, MessageType::Positions), nullptr); // finished: no more positions
    const RoundStartAnswer end = RoundStartIn(last);
    // A normal end leaves currentRound equal to roundCount, here 3, with state Finished; an early
    // end stops below it.
    EXPECT_EQ(end.info.state, GameState::Finished);
    EXPECT_EQ(end.info.currentRound, 3);

    // a won rounds 0 and 1, b round 2.
    const ScoresAnswer scores = Scores(a);
    ASSERT_EQ(scores.ids.size(), 2u);
    EXPECT_EQ(scores.records[0].wins, 2); // a, the creator
    EXPECT_EQ(scores.records[0].role, PlayerRole::Creator);
    EXPECT_EQ(scores.records[1].wins, 1);
    EXPECT_EQ(scores.records[1].role, PlayerRole::Player);
}

TEST_F(Session, WhenEveryPlayerIsOutTheNextRoundStartsWithoutAWin)
{
    Messages aAnswers;
    Messages bAnswers;
    StartRace({0, 1}, aAnswers, bAnswers);
    world.Advance(3);
    // a is out while b still races, so no round starts.
    EXPECT_EQ(Find(Report(a, MessageType::Died), MessageType::RoundStart), nullptr);
    // b's scores already show a as out.
    EXPECT_EQ(Scores(b).records[0].status, PlayerStatus::Out);
    // With every racer out, the round ends with no winner and round 1 begins on the second key.
    const Messages answers = Report(b, MessageType::Died);
    EXPECT_EQ(RoundStartIn(answers).info.currentRound, 1);
    EXPECT_EQ(MapIn(answers), levels.Content(1));
    const ScoresAnswer scores = Scores(a);
    EXPECT_EQ(scores.records[0].wins, 0);
    EXPECT_EQ(scores.records[1].wins, 0);
    // A new round sets every racer's status back.
    EXPECT_EQ(scores.records[0].status, PlayerStatus::Racing); // racing again
}

TEST_F(Session, ReportsFromBeforeTheRoundBeganCountForNothing)
{
    Messages aAnswers;
    Messages bAnswers;
    const uint16_t id = StartRace({0, 1, 2}, aAnswers, bAnswers);
    const auto game = registry.FindGame(id);
    // During the countdown, and the second landing of a round reported a moment late.
    Report(a, MessageType::RoundWon);
    Report(a, MessageType::Died);
    EXPECT_EQ(game->GetInfo().currentRound, 0);
    world.Advance(3);
    // a wins round 0, and round 1 starts with its own countdown. b's win, sent right after, falls
    // into that countdown and counts for nothing, so b keeps 0 wins.
    Report(a, MessageType::RoundWon);
    Report(b, MessageType::RoundWon);
    EXPECT_EQ(game->GetInfo().currentRound, 1);
    const ScoresAnswer scores = Scores(a);
    EXPECT_EQ(scores.records[0].wins, 1);
    EXPECT_EQ(scores.records[1].wins, 0);
}

TEST_F(Session, ReadyIsRefusedWithoutLevelsOrOutsideAGame)
{
    // Outside any game, Ready gets 4; in a game without levels, 5.
    EXPECT_EQ(a.Simple(MessageType::Ready), 4);
    ASSERT_GE(a.CreateGame("EMPTY", 4, {}), 0);
    EXPECT_EQ(a.Simple(MessageType::Ready), 5);
}

TEST_F(Session, OnlyTheCreatorChangesTheLevelList)
{
    const int id = a.CreateGame("RACE", 4, {});
    ASSERT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
    const auto game = registry.FindGame(static_cast<uint16_t>(id));
    Messages answers;
    // b is not the creator, so its change is refused.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {1}})), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 5);
    // Add appends level keys in the order given.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {3, 5}})), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 1);
    uint8_t key = 0;
    ASSERT_TRUE(game->GetRoundLevel(0, key));
    EXPECT_EQ(key, 3);
    ASSERT_TRUE(game->GetRoundLevel(1, key));
    EXPECT_EQ(key, 5);
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Remove, {0}})), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 5);
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Remove, {2}})), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 5); // no third entry
    // Remove takes a position in the list, not a key. Removing position 0 drops key 3 and leaves
    // key 5 first.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Remove, {0}})), answers));
    EXPECT_EQ(StatusOf(*answers[0]), 1);
    EXPECT_EQ(game->GetInfo().roundCount, 1);
    ASSERT_TRUE(game->GetRoundLevel(0, key));
    EXPECT_EQ(key, 5);
}

TEST_F(Session, PasswordsCompareTheirFirstTenCharacters)
{
    const int id = a.CreateGame("SECRET", 4, {0}, 1, "0123456789");
    ASSERT_GE(id, 0);
    EXPECT_EQ(registry.FindGame(static_cast<uint16_t>(id))->GetInfo().hasPassword, 1);
    // A missing password fails, and so does one that differs only in its tenth character, so all
    // ten take part in the comparison.
    EXPECT_EQ(b.Join(static_cast<uint16_t>(id)), 5);
    EXPECT_EQ(b.Join(static_cast<uint16_t>(id), "0123456780"), 5);
    EXPECT_EQ(b.Join(static_cast<uint16_t>(id), "0123456789"), 1);

    LocalClient c(registry);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    const int open = c.CreateGame("OPEN", 4, {0});
    LocalClient d(registry);
    ASSERT_TRUE(d.LogIn("DELTA"));
    EXPECT_EQ(d.Join(static_cast<uint16_t>(open), "anything"), 1); // no password: any is fine
}

TEST_F(Session, FullGamesAndRunningGamesWithoutLateJoinRefuseJoins)
{
    // With the fourth argument 0, this game refuses joins once it runs, as the end of the test
    // checks.
    const int small = a.CreateGame("SMALL", 2, {0}, 0);
    ASSERT_EQ(b.Join(static_cast<uint16_t>(small)), 1);
    LocalClient c(registry);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    // Full with a and b, so c is refused.
    EXPECT_EQ(c.Join(static_cast<uint16_t>(small)), 5);
    // b quitting frees a seat.
    EXPECT_EQ(b.Simple(MessageType::QuitGame), 1);
    ASSERT_EQ(a.Simple(MessageType::Ready), 1); // alone: starts at once
    // A seat is free, but the game is running and takes no late joiners.
    EXPECT_EQ(c.Join(static_cast<uint16_t>(small)), 5);
}

TEST_F(Session, ALateJoinerRacesFromTheNextRoundAndItsReadyStopsNothing)
{
    Messages aAnswers;
    Messages bAnswers;
    const uint16_t id = StartRace({0, 1}, aAnswers, bAnswers);
    LocalClient c(registry);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    // c joins a game that is already running.
    ASSERT_EQ(c.Join(id), 1);
    // Neither c's Ready nor a repeated Ready from a racer stops the round or starts another; the
    // state stays Running.
    EXPECT_EQ(c.Simple(MessageType::Ready), 1);
    EXPECT_EQ(a.Simple(MessageType::Ready), 1); // a racer pressing again
    const auto game = registry.FindGame(id);
    EXPECT_EQ(game->GetInfo().state, GameState::Running);
    Messages answers;
    // c already receives Positions, though it only races from the next round.
    ASSERT_TRUE(c.Exchange({}, answers));
    EXPECT_NE(Find(answers, MessageType::Positions), nullptr);
    world.Advance(3);
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::RoundWon)), answers));
    ASSERT_TRUE(c.Exchange({}, answers));
    // After a wins round 0, c starts round 1 in slot 2, after a and b.
    EXPECT_EQ(RoundStartIn(answers).slot, 2);
    EXPECT_EQ(MapIn(answers), levels.Content(1));
}

TEST_F(Session, ReadyAfterTheLastRoundIsRefusedAndTheGameStaysFinished)
{
    // With a single level, one win ends the game.
    const int id = a.CreateGame("ONCE", 4, {0}, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
    ASSERT_EQ(a.Simple(MessageType::Ready), 1);
    ASSERT_EQ(b.Simple(MessageType::Ready), 1);
    world.Advance(3);
    Report(a, MessageType::RoundWon);
    const auto game = registry.FindGame(static_cast<uint16_t>(id));
    ASSERT_EQ(game->GetInfo().state, GameState::Finished);

    // Once the game has finished, Ready is refused for every member.
    EXPECT_EQ(a.Simple(MessageType::Ready), 5);
    EXPECT_EQ(b.Simple(MessageType::Ready), 5); // all ready again would have restarted it
    EXPECT_EQ(game->GetInfo().state, GameState::Finished);
    // currentRound stays at 1, the round count.
    EXPECT_EQ(game->GetInfo().currentRound, 1);
    // A finished game is not counted as joinable and refuses a new player.
    EXPECT_EQ(registry.CountGames(EGameFilter::Joinable), 0);
    LocalClient c(registry);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    EXPECT_EQ(c.Join(static_cast<uint16_t>(id)), 5);
}

// A host's server going away ends its games early: every member hears a finished game
// whose round never reached the round count, with the wins counted so far and no map. A
// game that ran all its rounds keeps its end as it was.
TEST_F(Session, AnEarlyEndIsHeardByEveryMemberAndTellsItselfFromTheLastRound)
{
    struct Case {
        const char* when;
        int wonRounds; // -1: still in the lobby
        // What EndEarly must return for this case.
        bool ends;
        // The currentRound that every member must hear in the finishing round start.
        uint8_t round;
    };
    const Case cases[] = {
        {"in the lobby", -1, true, 0},
        {"in the first round", 0, true, 0},
        {"in the second round, one won", 1, true, 1},
        {"after the last round", 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        LocalClient host(registry);
        LocalClient guest(registry);
        ASSERT_TRUE(host.LogIn("HOST"));
        ASSERT_TRUE(guest.LogIn("GUEST"));
        const int id = host.CreateGame("EARLY", 4, {0, 1});
        ASSERT_GE(id, 0);
        ASSERT_EQ(guest.Join(static_cast<uint16_t>(id)), 1);
        // Both members become ready only when the case is past the lobby. With two levels, two
        // wins finish the game normally.
        if (c.wonRounds >= 0) {
            ASSERT_EQ(host.Simple(MessageType::Ready), 1);
            ASSERT_EQ(guest.Simple(MessageType::Ready), 1);
        }
        // guest wins once each countdown is over; after two wins the game has finished on its own.
        for (int won = 0; won < c.wonRounds; ++won) {
            world.Advance(3);
            Report(guest, MessageType::RoundWon);
        }
        // Clears the answers that the setup queued, so any new answer comes from EndEarly.
        Messages drained;
        ASSERT_TRUE(host.Exchange({}, drained));
        ASSERT_TRUE(guest.Exchange({}, drained));

        const auto game = registry.FindGame(static_cast<uint16_t>(id));
        ASSERT_NE(game, nullptr);
        // EndEarly reports whether it ended anything, so it returns false for a game that had
        // already finished.
        EXPECT_EQ(game->EndEarly(), c.ends);
        for (LocalClient* member : {&host, &guest}) {
            Messages answers;
            ASSERT_TRUE(member->Exchange({}, answers));
            EXPECT_EQ(Find(answers, MessageType::MapFile), nullptr);
            EXPECT_EQ(Find(answers, MessageType::Positions), nullptr);
            if (!c.ends) {
                EXPECT_EQ(Find(answers, MessageType::RoundStart), nullptr) << "the end was heard once";
                continue;
            }
            const RoundStartAnswer end = RoundStartIn(answers);
            EXPECT_EQ(end.info.state, GameState::Finished);
            // A round below roundCount 2 marks the end as early: 0 in the lobby and in the first
            // round, 1 after one win.
            EXPECT_EQ(end.info.currentRound, c.round);
            EXPECT_EQ(end.info.roundCount, 2);
        }
        EXPECT_EQ(game->GetInfo().state, GameState::Finished);
        const ScoresAnswer scores = Scores(guest);
        ASSERT_EQ(scores.records.size(), 2u);
        // Wins made before the end stay counted; the lobby case has none.
        EXPECT_EQ(scores.records[1].wins, std::max(c.wonRounds, 0));
        EXPECT_EQ(guest.Simple(MessageType::Ready), 5) << "an ended game starts no more";
        // Both members leave, so this game does not carry over into the next case.
        Report(host, MessageType::LeaveGame);
        Report(guest, MessageType::LeaveGame);
    }
}

TEST_F(Session, ARacerLeavingWhileAnotherStillRacesEndsNothing)
{
    Messages aAnswers;
    Messages bAnswers;
    const uint16_t id = StartRace({0, 1}, aAnswers, bAnswers);
    world.Advance(3);
    // b leaves during round 0 while a still races. Unlike the last racer leaving, this ends no
    // round.
    Report(b, MessageType::LeaveGame);
    const Messages answers = Report(a, MessageType::Scores);
    EXPECT_EQ(Find(answers, MessageType::RoundStart), nullptr);
    EXPECT_EQ(registry.FindGame(id)->GetInfo().currentRound, 0);
}

TEST_F(Session, PositionsCarryEveryRacersLastBlockInIdOrder)
{
    Messages aAnswers;
    Messages bAnswers;
    StartRace({0}, aAnswers, bAnswers);
    // A 95-byte message: bytes 0 and 1 hold its length, byte 2 its type 17, and every later byte
    // its own index, so each relayed byte can be traced to its place.
    std::vector<uint8_t> raw(95, 0);
    raw[1] = 95;
    raw[2] = 17;
    for (size_t i = 3; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i);
    // Relayed as sent, except that the reserved stretches go out as zero.
    std::vector<uint8_t> relayed(raw.begin() + 3, raw.end());
    // The payload is 92 bytes. The reserved stretches are offsets 4 to 7, 12 to 15 and 80 to 91
    // within it.
    for (size_t i : {4, 5, 6, 7, 12, 13, 14, 15}) relayed[i] = 0;
    for (size_t i = 80; i < 92; ++i) relayed[i] = 0;
    Messages answers;
    ASSERT_TRUE(b.Exchange(List(std::make_unique<CMessage>(95, raw.data())), answers));
    // a's batch is answered with Time, then Positions last, as while running.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::Time)), answers));
    ASSERT_EQ(answers.size(), 2u);
    const CMessage& positions = *answers.back();
    ASSERT_EQ(TypeOf(positions), static_cast<uint8_t>(MessageType::Positions));
    // 194 bytes. Bytes 4 to 9 hold the count 2 and the ids of a and b, high byte first. Then comes
    // one 92-byte block per racer, at offsets 10 and 102: 10 + 2 * 92 = 194.
    ASSERT_EQ(positions.size, 6 + 2 * 94);
    EXPECT_EQ(ToHex(positions.GetData() + 4, 6),
              ToHex(std::vector<uint8_t>{0, 2, uint8_t(a.id >> 8), uint8_t(a.id), uint8_t(b.id >> 8), uint8_t(b.id)}));
    EXPECT_EQ(ToHex(positions.GetData() + 10, 92), ToHex(std::vector<uint8_t>(92, 0))); // a sent nothing
    EXPECT_EQ(ToHex(positions.GetData() + 102, 92), ToHex(relayed));
}

TEST_F(Session, ChatReachesTheGameOrTheLobby)
{
    LocalClient c(registry);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    // a's game takes it out of the lobby, so lobby chat no longer reaches it.
    ASSERT_GE(a.CreateGame("RACE", 4, {0}), 0);
    Messages answers;
    // b chats from the lobby: the line goes to the whole lobby, b included.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(ChatRequest{ChatText::FromString("hallo lobby")})), answers));
    ChatLineAnswer line;
    ASSERT_NE(Find(answers, MessageType::ChatLine), nullptr); // the sender hears itself
    ASSERT_TRUE(c.Exchange({}, answers));
    ASSERT_TRUE(DecodeAnswer(*Find(answers, MessageType::ChatLine), line));
    EXPECT_EQ(line.senderId, b.id);
    EXPECT_EQ(line.text.ToString(), "hallo lobby");
    ASSERT_TRUE(a.Exchange({}, answers));
    EXPECT_EQ(Find(answers, MessageType::ChatLine), nullptr); // in a game, not in the lobby

    // A chat message of three bytes: the text counts as empty.
    ASSERT_TRUE(a.Exchange(List(std::make_unique<CMessage>(3, FromHex("00 03 03").data())), answers));
    ASSERT_TRUE(DecodeAnswer(*Find(answers, MessageType::ChatLine), line));
    EXPECT_EQ(line.senderId, a.id);
    EXPECT_EQ(line.text.ToString(), "");
}

TEST_F(Session, LobbyFollowsTheConnectionsInAndOutOfGames)
{
    std::vector<PlayerIdent> lobby;
    // After SetUp, a and b are both in the lobby.
    registry.GetLobbyIdents(lobby);
    ASSERT_EQ(lobby.size(), 2u);
    // Creating a game moves a out of the lobby and into the game.
    const int id = a.CreateGame("RACE", 4, {0});
    EXPECT_EQ(registry.GetLobbySize(), 1u);
    ASSERT_TRUE(a.LogIn("ALPHA2")); // a second Hello while in a game keeps it out of the lobby
    EXPECT_EQ(registry.GetLobbySize(), 1u);
    Messages answers;
    // LeaveGame has no answer. a was the only member, so the game is removed and a returns to the
    // lobby.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::LeaveGame)), answers));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(registry.GetLobbySize(), 2u);
    EXPECT_EQ(registry.FindGame(static_cast<uint16_t>(id)), nullptr);
    registry.GetLobbyIdents(lobby);
    // a is now listed after b, under the name of its latest Hello.
    EXPECT_EQ(lobby[1].name.ToString(), "ALPHA2");
}

// The game knows its members by id and name: a member's second Hello renames it there
// too, and one who left is no longer heard from nor sent to.
TEST_F(Session, AGameListsItsMembersUnderTheirLatestNamesAndSendsOnlyToMembers)
{
    const int id = a.CreateGame("RACE", 4, {0});
    ASSERT_GE(id, 0);
    ASSERT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
    // b's second Hello, sent while it is in the game.
    ASSERT_TRUE(b.LogIn("BRAVO2"));
    Messages answers;
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::GamePlayers)), answers));
    std::vector<PlayerIdent> idents;
    ASSERT_TRUE(DecodeAnswer(*Find(answers, MessageType::GamePlayers), idents));
    ASSERT_EQ(idents.size(), 2u);
    EXPECT_EQ(idents[0].id, a.id);
    EXPECT_EQ(idents[0].name.ToString(), "ALPHA");
    EXPECT_EQ(idents[1].id, b.id);
    EXPECT_EQ(idents[1].name.ToString(), "BRAVO2");

    // After b leaves, a's game chat reaches a but not b.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(MessageType::LeaveGame)), answers));
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(ChatRequest{ChatText::FromString("noch da?")})), answers));
    EXPECT_NE(Find(answers, MessageType::ChatLine), nullptr);
    ASSERT_TRUE(b.Exchange({}, answers));
    EXPECT_EQ(Find(answers, MessageType::ChatLine), nullptr);
}

TEST_F(Session, ListsAndDetailsOfGames)
{
    Messages answers;
    // No games exist yet, so the list is empty.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(GameListRequest{EGameFilter::Joinable, 0, 0, 0})), answers));
    EXPECT_EQ(ToHex(answers[0]->GetData(), answers[0]->size), "00 06 07 00 00 00");

    const int id = a.CreateGame("RACE", 4, {0});
    // A list of all games that asks for three records while one game exists. Then details for that
    // game and for an id with no game, and the count of joinable games.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(GameListRequest{EGameFilter::All, 1, 3, 0}),
                                EncodeRequest(GameDetailsRequest{uint16_t(id)}),
                                EncodeRequest(GameDetailsRequest{uint16_t(id + 1)}),
                                EncodeRequest(GameCountRequest{EGameFilter::Joinable})),
                           answers));
    ASSERT_EQ(answers.size(), 4u);
    std::vector<GameInfo> games;
    ASSERT_TRUE(DecodeAnswer(*answers[0], games));
    ASSERT_EQ(games.size(), 3u); // as many as asked for; the missing ones zero
    EXPECT_EQ(games[0].name.ToString(), "RACE");
    EXPECT_EQ(games[1], GameInfo{});
    GameInfo details;
    EXPECT_EQ(StatusOf(*answers[1]), 1);
    ASSERT_TRUE(DecodeGameDetailsAnswer(*answers[1], details));
    EXPECT_EQ(details, games[0]);
    // For an id without a game, the answer keeps its full length, with the record part all zero.
    EXPECT_EQ(ToHex(answers[2]->GetData(), answers[2]->size), Hex("00 1e 08 05" + std::string(52, '0')));
    uint16_t count = 0;
    ASSERT_TRUE(DecodeU16Answer(*answers[3], count));
    EXPECT_EQ(count, 1);

    // Asking for 65535 records: the answer must still fit in a message of at most 65535 bytes, so
    // the count at offset 4 is capped at kMaxGameListRecords.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(GameListRequest{EGameFilter::All, 1, 65535, 0})), answers));
    EXPECT_LE(answers[0]->size, 65535);
    EXPECT_EQ(CWireReader(answers[0]->GetData(), answers[0]->size).U16BE(4), kMaxGameListRecords);
}

TEST_F(Session, MapFileAnswersForTheGamesLevelsOnly)
{
    // A level file larger than kMaxMapFileSize, written before a second registry is built over the
    // folder.
    levels.dir.Write("9_huge.txt", std::string(kMaxMapFileSize + 1, 'x'));
    CGameRegistry withHuge(true, levels.Path(), world.Environment());
    LocalClient c(withHuge);
    ASSERT_TRUE(c.LogIn("CHARLIE"));
    Messages answers;
    // c is in no game, so even index 0 is refused.
    ASSERT_TRUE(c.Exchange(List(EncodeRequest(MapFileRequest{0})), answers));
    EXPECT_EQ(ToHex(answers[0]->GetData(), answers[0]->size), "00 06 0b 04 00 00");
    ASSERT_GE(c.CreateGame("RACE", 4, {1, 3}), 0);
    // The request's number indexes the game's own level list, so 0 yields the content of key 1,
    // the list's first entry.
    ASSERT_TRUE(c.Exchange(
        List(EncodeRequest(MapFileRequest{0}), EncodeRequest(MapFileRequest{1}), EncodeRequest(MapFileRequest{2})),
        answers));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(MapIn(answers), levels.Content(1));
    EXPECT_EQ(ToHex(answers[1]->GetData(), answers[1]->size), "00 06 0b 05 00 00"); // longer than one message
    EXPECT_EQ(ToHex(answers[2]->GetData(), answers[2]->size), "00 06 0b 05 00 00"); // no third level
    // The oversized file leaves a log line.
    EXPECT_TRUE(world.Logged("zu lang"));
}

TEST_F(Session, AnswersNeedingAGameSay4WithoutOne)
{
    Messages answers;
    // a is in no game. GamePlayers, Scores and ConfigureLevels are refused, and QuitGame still
    // gets an answer.
    ASSERT_TRUE(a.Exchange(List(EncodeRequest(MessageType::GamePlayers), EncodeRequest(MessageType::Scores),
                                EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {1}}),
                                EncodeRequest(MessageType::QuitGame)),
                           answers));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(ToHex(answers[0]->GetData(), answers[0]->size), "00 06 12 04 00 00");
    EXPECT_EQ(ToHex(answers[1]->GetData(), answers[1]->size), "00 06 13 04 00 00");
    EXPECT_EQ(ToHex(answers[2]->GetData(), answers[2]->size), "00 04 0c 04");
    EXPECT_EQ(ToHex(answers[3]->GetData(), answers[3]->size), "00 04 01 01");
    const int id = a.CreateGame("RACE", 4, {0});
    EXPECT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
    // A second join from a member answers 3, as in the socket test.
    EXPECT_EQ(b.Join(static_cast<uint16_t>(id)), 3);
    // Creating a game while already in one is refused.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(CreateGameRequest{})), answers));
    EXPECT_EQ(ToHex(answers[0]->GetData(), answers[0]->size), "00 06 05 03 00 00");
    // The refused join and create left the membership as it was: two players.
    ASSERT_TRUE(b.Exchange(List(EncodeRequest(MessageType::GamePlayers)), answers));
    std::vector<PlayerIdent> players;
    ASSERT_TRUE(DecodeAnswer(*answers[0], players));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].name.ToString(), "ALPHA");
    EXPECT_EQ(players[1].name.ToString(), "BRAVO");
}

TEST_F(Session, ShortRequestsReadMissingBytesAsZero)
{
    Messages answers;
    // CreateGame without payload: an empty name and room for no players, which its
    // creator cannot join, so no game is left behind.
    ASSERT_TRUE(a.Exchange(List(std::make_unique<CMessage>(3, FromHex("00 03 05").data())), answers));
    // The creation is refused and nothing remains in the registry.
    EXPECT_EQ(ToHex(answers[0]->GetData(), answers[0]->size), "00 06 05 05 00 00");
    EXPECT_EQ(registry.GetGameCount(), 0u);
    // A reserved type is skipped; a Hello of three bytes logs in with an empty name.
    LocalClient c(registry);
    // c has sent no Hello yet, but a type-0 message ahead of its Hello does not end the connection
    // as the not-Hello-first case does. Only one answer comes back.
    ASSERT_TRUE(c.Exchange(List(std::make_unique<CMessage>(3, FromHex("00 03 00").data()),
                                std::make_unique<CMessage>(5, FromHex("00 05 02 ff ff").data())),
                           answers));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(TypeOf(*answers[0]), 0);
    EXPECT_EQ(c.Handler().GetIdent().name.ToString(), "");
}

TEST(SessionLimits, ConnectionsThatBreakTheFramingAreEnded)
{
    struct Case {
        const char* name;
        const char* batch;
    };
    // Each batch begins with an 8-byte header: a 4-byte token, then a 4-byte count. Most cases
    // open with a skipped type-0 message, so their second message is the one that breaks the
    // framing.
    const Case cases[] = {
        {"not Hello first", "00 00 00 00 00 00 00 01  00 03 04"},
        {"Positions from a client", "00 00 00 00 00 00 00 02  00 03 00  00 03 14"},
        {"ChatLine from a client", "00 00 00 00 00 00 00 02  00 03 00  00 03 16"},
        {"type above 22", "00 00 00 00 00 00 00 02  00 03 00  00 03 17"},
        {"length below 3", "00 00 00 00 00 00 00 02  00 03 00  00 02 04"},
        {"wrong token", "00 00 00 07 00 00 00 01  00 03 04"},
        {"message cut off", "00 00 00 00 00 00 00 01  00 0d 00 41"},
    };
    TestWorld world;
    LevelFolder levels(1);
    CGameRegistry registry(true, levels.Path(), world.Environment());
    for (const Case& c : cases) {
        // Each case gets a fresh memory stream and handler on the shared registry.
        auto memory = std::make_unique<CMemoryStream>(FromHex(c.batch));
        CMemoryStream* stream = memory.get();
        CServerClient handler(std::move(memory), registry);
        // ServeBatch returning false means the connection is to be ended.
        EXPECT_FALSE(handler.ServeBatch()) << c.name;
        EXPECT_EQ(stream->OutputSize(), 0u) << c.name; // ended without an answer
        handler.Finish();
        EXPECT_EQ(registry.GetLobbySize(), 0u) << c.name;
    }
    // Only the last byte of the count is read: 0x0101 is one message.
    auto memory = std::make_unique<CMemoryStream>(FromHex("00 00 00 00 00 00 01 01  00 03 00"));
    CServerClient handler(std::move(memory), registry);
    // The single type-0 message is served.
    EXPECT_TRUE(handler.ServeBatch());
}

// Every type byte after a Hello, zero-filled at its request length from the message
// table: the connection lives on exactly when the table lets a client send that type.
TEST(SessionLimits, AClientMaySendExactlyTheTypesTheTableGivesIt)
{
    TestWorld world;
    LevelFolder levels(1);
    CGameRegistry registry(true, levels.Path(), world.Environment());
    // All 256 type values, whether the table knows them or not.
    for (unsigned type = 0; type <= 0xFF; ++type) {
        const MessageInfo* info = FindMessage(static_cast<uint8_t>(type));
        const std::string name = info != nullptr ? info->requestName : "unknown " + std::to_string(type);
        const size_t length = RequestLength(static_cast<uint8_t>(type));
        // A header with a count of 2 and the skipped type-0 message, followed by the tested type's
        // 3-byte header: length high byte, length low byte, type.
        std::vector<uint8_t> batch = FromHex("00 00 00 00 00 00 00 02  00 03 00");
        batch.insert(batch.end(),
                     {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), static_cast<uint8_t>(type)});
        // A zero payload brings the message up to the length that the table gives its type.
        batch.resize(batch.size() + length - kClientHeaderSize, 0);
        auto memory = std::make_unique<CMemoryStream>(batch);
        CMemoryStream* stream = memory.get();
        CServerClient handler(std::move(memory), registry);
        const bool served = handler.ServeBatch();
        // A type that the table lets clients send is served; any other ends the connection.
        EXPECT_EQ(served, ClientMaySend(static_cast<uint8_t>(type))) << name;
        EXPECT_EQ(stream->OutputSize() > 0, served) << name << ": an answer batch only when served";
        handler.Finish();
    }
    // A zero-filled CreateGame asks for no players, so, as in ShortRequestsReadMissingBytesAsZero,
    // no game is left behind.
    EXPECT_EQ(registry.GetGameCount(), 0u);
}

TEST(SessionLimits, AConnectionWhoseAnswersPileUpIsEnded)
{
    TestWorld world;
    LevelFolder levels(1);
    CGameRegistry registry(true, levels.Path(), world.Environment());
    LocalClient quiet(registry);
    LocalClient loud(registry);
    ASSERT_TRUE(quiet.LogIn("QUIET"));
    ASSERT_TRUE(loud.LogIn("LOUD"));
    // Chat no longer piles up (the sender's bucket and the receiver's chat limit hold it
    // back), so the answers are queued the way a game queues round starts and map files.
    Messages answers;
    const std::vector<uint8_t> bulk(60000, 'm');
    // The loop queues one more 60000-byte answer while the total so far is at most
    // kMaxQueuedBytes, so it stops just above the limit. For a limit of 100000 it would queue two
    // answers, 120000 bytes.
    for (size_t queued = 0; queued <= CServerClient::kMaxQueuedBytes; queued += bulk.size()) {
        quiet.Handler().QueueMessage(EncodeMapFileAnswer(bulk.data(), bulk.size()));
    }
    // loud has nothing queued and is served as usual.
    ASSERT_TRUE(loud.Exchange({}, answers));
    // quiet's next batch ends its connection.
    EXPECT_FALSE(quiet.Exchange({}, answers));
    quiet.Handler().Finish();
    EXPECT_TRUE(world.Logged("zu viele unverschickte Antworten"));
}

// Two racers, a and b, in round 0 of two levels; c is logged in and in no game.
struct RaceOfThree {
    // After construction, round 0 has started but its 3-second countdown has not run. The test
    // cases advance the clock themselves.
    RaceOfThree()
    {
        EXPECT_TRUE(a.LogIn("ALPHA") && b.LogIn("BRAVO") && c.LogIn("CHARLIE"));
        id = static_cast<uint16_t>(a.CreateGame("RACE", 4, {0, 1}));
        EXPECT_EQ(b.Join(id), 1);
        EXPECT_EQ(a.Simple(MessageType::Ready), 1);
        EXPECT_EQ(b.Simple(MessageType::Ready), 1);
        Messages drained;
        // Drains a's queued map and round start, so its later answers hold only what the case
        // causes.
        EXPECT_TRUE(a.Exchange({}, drained));
    }
    // Sends one payload-less report and discards its answers.
    void Send(LocalClient& client, MessageType type)
    {
        Messages answers;
        EXPECT_TRUE(client.Exchange(List(EncodeRequest(type)), answers));
    }

    TestWorld world;
    LevelFolder levels{2};
    CGameRegistry registry{true, levels.Path(), world.Environment()};
    LocalClient a{registry};
    LocalClient b{registry};
    LocalClient c{registry};
    uint16_t id = 0;
};

TEST(SessionRounds, ARoundEndsWhenNoOneRacingInItIsStillRacing)
{
    struct Case {
        const char* name;
        void (*act)(RaceOfThree& race);
        LocalClient RaceOfThree::*next; // who must race the next round
    };
    const Case cases[] = {
        {"the racers go out while a late joiner waits",
         [](RaceOfThree& r) {
             // c joins the running round 0 and waits for round 1.
             EXPECT_EQ(r.c.Join(r.id), 1);
             r.world.Advance(3);
             r.Send(r.a, MessageType::Died);
             r.Send(r.b, MessageType::Died);
         },
         &RaceOfThree::c},
        {"the last one racing leaves",
         [](RaceOfThree& r) {
             r.world.Advance(3);
             r.Send(r.a, MessageType::Died);
             r.Send(r.b, MessageType::LeaveGame);
         },
         &RaceOfThree::a},
        {"the last one racing drops",
         [](RaceOfThree& r) {
             r.world.Advance(3);
             r.Send(r.a, MessageType::Died);
             // Finishing b's handler stands for a dropped connection.
             r.b.Handler().Finish();
         },
         &RaceOfThree::a},
        {"both racers leave in the countdown, a late joiner stays",
         [](RaceOfThree& r) {
             EXPECT_EQ(r.c.Join(r.id), 1);
             // Both racers leave during round 0's countdown.
             r.Send(r.a, MessageType::LeaveGame);
             r.Send(r.b, MessageType::LeaveGame);
         },
         &RaceOfThree::c},
    };
    for (const Case& row : cases) {
        RaceOfThree race;
        row.act(race);
        // Selects, through the member pointer, the client that must race round 1.
        LocalClient& next = race.*row.next;
        Messages answers;
        // A Scores request brings the queued round start back in the same batch as the scores.
        ASSERT_TRUE(next.Exchange(List(EncodeRequest(MessageType::Scores)), answers)) << row.name;
        const CMessage* roundStart = Find(answers, MessageType::RoundStart);
        RoundStartAnswer start;
        if (roundStart == nullptr || !DecodeAnswer(*roundStart, start)) {
            ADD_FAILURE() << row.name << ": no round start";
            continue;
        }
        EXPECT_EQ(start.info.state, GameState::Running) << row.name;
        EXPECT_EQ(start.info.currentRound, 1) << row.name;
        ScoresAnswer scores;
        ASSERT_TRUE(DecodeAnswer(*Find(answers, MessageType::Scores), scores));
        // Every member still in the game races round 1, a late joiner included.
        for (size_t i = 0; i < scores.ids.size(); ++i) {
            EXPECT_EQ(scores.records[i].status, PlayerStatus::Racing) << row.name << ", player " << scores.ids[i];
        }
    }
}

TEST(SessionGameList, GamesComingAndGoingLeaveNoZeroRecordInAListOfAllMatches)
{
    TestWorld world;
    LevelFolder levels(1);
    CGameRegistry registry(true, levels.Path(), world.Environment());
    LocalClient asker(registry);
    ASSERT_TRUE(asker.LogIn("ASKER"));
    LocalClient flipper(registry); // used by the flipping thread only
    std::atomic<bool> stop{false};
    // Creates a game and leaves it at once, over and over, so games keep appearing and vanishing
    // while the asker's lists are built.
    std::thread flipping([&] {
        CreateGameRequest settings;
        settings.name = GameName::FromString("FLIP");
        settings.maxPlayers = 4;
        while (!stop.load()) {
            if (const auto game = registry.CreateGame(settings, flipper.Handler())) {
                registry.LeaveGame(game, flipper.id);
            }
        }
    });
    size_t zeroRecords = 0;
    // Up to 20000 lists, stopping at the first that holds a zero record.
    for (int i = 0; i < 20000 && zeroRecords == 0; ++i) {
        Messages answers;
        // A list of all games: any record in it must be a real game, never a zero-filled one.
        ASSERT_TRUE(asker.Exchange(List(EncodeRequest(GameListRequest{EGameFilter::All, 0, 0, 0})), answers));
        std::vector<GameInfo> games;
        ASSERT_TRUE(DecodeAnswer(*answers[0], games));
        zeroRecords += static_cast<size_t>(std::count(games.begin(), games.end(), GameInfo{}));
    }
    // stop ends the flipping loop at its next check, and join waits for that.
    stop.store(true);
    flipping.join();
    EXPECT_EQ(zeroRecords, 0u);
}

// Holds the first caller until released, and tells the test when it holds it.
class Gate {
public:
    // Only the caller that first flips taken signals entered and blocks until Release; every later
    // caller passes straight through.
    void Pass()
    {
        if (!taken.exchange(true)) {
            entered.set_value();
            released.wait();
        }
    }
    // True once the first caller has entered, waiting at most ten seconds for it.
    bool WaitEntered() { return enteredFuture.wait_for(std::chrono::seconds(10)) == std::future_status::ready; }
    // Must be called once, or the held caller never returns.
    void Release() { release.set_value(); }

private:
    std::atomic<bool> taken{false};
    std::promise<void> entered;
    std::future<void> enteredFuture = entered.get_future();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

// A round start waits for a slow disk or a stalled log; the game and the game list must not.
TEST(SessionLocks, AGameAnswersWhileItsRoundStartWaitsForTheDiskOrTheLog)
{
    struct Case {
        const char* name;
        void (*hold)(ServerEnvironment& env, Gate& gate);
    };
    const Case cases[] = {
        {"level file",
         [](ServerEnvironment& env, Gate& gate) {
             // Every level read passes the gate before it reads, so the map load of the round
             // start is the one held.
             env.readLevel = [&gate](const CLevelTable& levels, uint8_t key, std::vector<uint8_t>& bytes) {
                 gate.Pass();
                 return levels.ReadFile(key, bytes);
             };
         }},
        {"log line",
         [](ServerEnvironment& env, Gate& gate) {
             // Wraps the previous log function, which it keeps. Only lines containing "Runde" pass
             // the gate, and every line is still logged.
             env.log = [&gate, keep = env.log](const std::string& line) {
                 if (line.find("Runde") != std::string::npos) {
                     gate.Pass();
                 }
                 keep(line);
             };
         }},
    };
    for (const Case& row : cases) {
        TestWorld world;
        Gate gate;
        ServerEnvironment env = world.Environment();
        // The hook is installed before the registry is built on env.
        row.hold(env, gate);
        LevelFolder levels(1);
        CGameRegistry registry(true, levels.Path(), env);
        LocalClient a(registry);
        LocalClient b(registry);
        LocalClient late(registry);
        ASSERT_TRUE(a.LogIn("ALPHA") && b.LogIn("BRAVO") && late.LogIn("LATE"));
        const int id = a.CreateGame("RACE", 4, {0});
        ASSERT_EQ(b.Join(static_cast<uint16_t>(id)), 1);
        ASSERT_EQ(a.Simple(MessageType::Ready), 1);
        const auto game = registry.FindGame(static_cast<uint16_t>(id));

        Messages startAnswers;
        // b's Ready is the last, so in its own thread it starts round 0 and hits the held read or
        // log line.
        std::thread starter([&] { b.Exchange(List(EncodeRequest(MessageType::Ready)), startAnswers); });
        const bool held = gate.WaitEntered();
        // While the round start is held, another thread checks three things: the game already
        // reads as running, the game list still answers, and a late join succeeds.
        auto probe = std::async(std::launch::async, [&] {
            return game->IsRunning() && registry.CountGames(EGameFilter::All) == 1 &&
                   late.Join(static_cast<uint16_t>(id)) == 1;
        });
        // Measured before Release, so a probe that waits on the held round start shows up as a
        // timeout instead of finishing once released.
        const bool answered = held && probe.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Releasing before the join and before probe.get lets both finish even if the probe was
        // stuck.
        gate.Release();
        starter.join();
        EXPECT_TRUE(held) << row.name;
        EXPECT_TRUE(answered) << row.name;
        EXPECT_TRUE(probe.get()) << row.name;
        EXPECT_EQ(MapIn(startAnswers), levels.Content(0)) << row.name;
        EXPECT_NE(Find(startAnswers, MessageType::RoundStart), nullptr) << row.name;
        Messages lateAnswers;
        ASSERT_TRUE(late.Exchange({}, lateAnswers));
        EXPECT_EQ(Find(lateAnswers, MessageType::RoundStart), nullptr) << row.name; // it races the next round
    }
}

} // namespace
