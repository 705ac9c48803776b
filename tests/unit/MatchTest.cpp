// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A race game's course without connections or locks: who is ready, when a round begins
// and ends, which level comes next, and what counts when reports come late.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "net/WireRecords.h"
#include "net/server/Match.h"

namespace {

// Countdown between announcement and round start: announced at 100, the round begins at 103.
constexpr uint32_t kDelay = 3;

// Two racers (7 and 9) on the levels 4, 5 and 6, still waiting.
class Match : public ::testing::Test {
protected:
    // Three levels give roundCount 3; both racers start as Joined, so neither is ready yet.
    void SetUp() override
    {
        for (uint8_t key : {4, 5, 6}) {
            ASSERT_TRUE(match.AddLevel(key));
        }
        ASSERT_TRUE(match.Join(7, PlayerStatus::Joined));
        ASSERT_TRUE(match.Join(9, PlayerStatus::Joined));
    }
    // Both ready; round 0 announced at `now` and begun kDelay later.
    void StartRound0(uint32_t now)
    {
        // The second Ready fills `next`; announcing its serial starts the countdown.
        std::optional<CMatch::Advance> next;
        ASSERT_TRUE(match.Ready(7, next));
        ASSERT_TRUE(match.Ready(9, next));
        ASSERT_TRUE(next.has_value());
        ASSERT_TRUE(match.Announced(next->serial, now, kDelay));
    }

    CMatch match;
};

TEST_F(Match, TheLastRacerReadyStartsRoundZeroOnTheFirstLevel)
{
    std::optional<CMatch::Advance> next;
    // Player 8 has not joined, so Ready fails and `next` stays empty.
    EXPECT_FALSE(match.Ready(8, next)) << "not in the game";
    ASSERT_TRUE(match.Join(8, PlayerStatus::Joined, true)); // a spectator holds nothing up
    ASSERT_TRUE(match.Ready(7, next));
    // Only 7 is ready and 9 is still Joined, so no advance is produced yet.
    EXPECT_FALSE(next.has_value());
    EXPECT_EQ(match.State(), GameState::Waiting);
    EXPECT_EQ(match.Status(7), PlayerStatus::Ready);
    ASSERT_TRUE(match.Ready(9, next));
    ASSERT_TRUE(next.has_value());
    EXPECT_FALSE(next->finished);
    EXPECT_EQ(next->round, 0);
    EXPECT_EQ(next->roundCount, 3);
    EXPECT_EQ(next->levelKey, 4);
    EXPECT_EQ(match.State(), GameState::Running);
    EXPECT_EQ(match.Status(7), PlayerStatus::Racing);
    EXPECT_EQ(match.Status(9), PlayerStatus::Racing);
    // The advance exists but is not announced until Announced is called with its serial.
    EXPECT_FALSE(match.IsAnnounced());

    // A match with no levels cannot start even with every player ready, and a second Join of the
    // same player is refused.
    CMatch empty;
    ASSERT_TRUE(empty.Join(1, PlayerStatus::Joined));
    EXPECT_FALSE(empty.Ready(1, next)) << "no levels";
    EXPECT_FALSE(empty.Join(1, PlayerStatus::Joined)) << "in already";
}

TEST_F(Match, ReportsCountOnlyOnceTheAnnouncedRoundHasBegun)
{
    std::optional<CMatch::Advance> next;
    ASSERT_TRUE(match.Ready(7, next));
    ASSERT_TRUE(match.Ready(9, next));
    // The serial is kept before the reset, because announcing needs it later.
    const uint32_t serial = next->serial;
    next.reset();
    // Not yet announced: a win or an out is a report from an earlier round.
    EXPECT_FALSE(match.Won(7, 1000, next));
    // Out is accepted but leaves 7 Racing, since the round has not been announced.
    EXPECT_TRUE(match.Out(7, 1000, next));
    EXPECT_EQ(match.Status(7), PlayerStatus::Racing);
    ASSERT_TRUE(match.Announced(serial, 100, kDelay));
    EXPECT_EQ(match.RoundStartTime(), 103u);
    // In the countdown still.
    EXPECT_FALSE(match.Won(7, 102, next));
    EXPECT_EQ(match.Wins(7), 0);
    // Begun: the win counts once and the next round begins on the next level.
    EXPECT_TRUE(match.Won(7, 103, next));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(match.Wins(7), 1);
    EXPECT_EQ(next->round, 1);
    EXPECT_EQ(next->levelKey, 5);
    std::optional<CMatch::Advance> again;
    // After 7's win the match is already in round 1, whose serial is unannounced, so 9's later win
    // neither counts nor advances.
    EXPECT_FALSE(match.Won(9, 200, again)) << "a second landing a moment later wins nothing";
    EXPECT_FALSE(again.has_value());
    EXPECT_EQ(match.Wins(9), 0);
}

TEST_F(Match, EveryRacerOutEndsTheRoundAndTheLastRoundEndsTheGame)
{
    StartRound0(100);
    std::optional<CMatch::Advance> next;
    // One racer out does not end the round while another still races.
    ASSERT_TRUE(match.Out(7, 110, next));
    EXPECT_FALSE(next.has_value()) << "9 still races";
    EXPECT_EQ(match.Status(7), PlayerStatus::Out);
    ASSERT_TRUE(match.Out(9, 110, next));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->round, 1);
    // A round ended by every racer going out gives no one a win.
    EXPECT_EQ(match.Wins(7) + match.Wins(9), 0);
    ASSERT_TRUE(match.Announced(next->serial, 120, kDelay));
    next.reset();
    ASSERT_TRUE(match.Won(9, 130, next));
    ASSERT_TRUE(match.Announced(next->serial, 140, kDelay));
    next.reset();
    // This is the third round (index 2); its win yields round 3, equal to roundCount, with
    // `finished` set.
    ASSERT_TRUE(match.Won(9, 150, next));
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->finished);
    EXPECT_EQ(next->round, 3);
    EXPECT_EQ(next->roundCount, 3);
    EXPECT_EQ(match.State(), GameState::Finished);
    EXPECT_EQ(match.Wins(9), 2);
    // 7 went out earlier yet still hears the final announcement.
    EXPECT_TRUE(match.HearsAnnouncement(7)) << "everyone hears the end";
    std::optional<CMatch::Advance> after;
    EXPECT_FALSE(match.Ready(7, after)) << "finished stays finished";
    // EndEarly on a finished game returns nothing.
    EXPECT_FALSE(match.EndEarly().has_value());
}

TEST_F(Match, ANewerAdvanceTakesTheAnnouncementOfAnOlderOne)
{
    std::optional<CMatch::Advance> first;
    ASSERT_TRUE(match.Ready(7, first));
    ASSERT_TRUE(match.Ready(9, first));
    // 9 leaves and rejoins as Joined, so 9 no longer races; when 7 leaves too, no racer is left.
    match.Leave(9);
    ASSERT_TRUE(match.Join(9, PlayerStatus::Joined)); // back in, and not racing
    match.Leave(7);                                   // no one racing: round 1 at once
    // With no one racing, round 1 is produced directly, under a newer serial than the first
    // advance.
    const std::optional<CMatch::Advance> second = match.AdvanceIfNoneRacing();
    ASSERT_TRUE(second.has_value());
    EXPECT_GT(second->serial, first->serial);
    EXPECT_EQ(second->round, 1);
    // The older serial is refused and does not leave the match announced; only the newer one is
    // accepted.
    EXPECT_FALSE(match.Announced(first->serial, 100, kDelay));
    EXPECT_FALSE(match.IsAnnounced());
    EXPECT_TRUE(match.Announced(second->serial, 100, kDelay));
    EXPECT_EQ(match.AnnouncedSerial(), second->serial);
    // Round 1 plays the second level, key 5.
    EXPECT_EQ(match.CurrentLevel(), std::optional<uint8_t>(5));
}

TEST_F(Match, ALateJoinerWaitsForTheNextRoundWithoutHoldingItUp)
{
    StartRound0(100);
    ASSERT_TRUE(match.Join(11, PlayerStatus::Joined));
    // 11 joined mid-round, so the round 0 announcement is not for them.
    EXPECT_FALSE(match.HearsAnnouncement(11));
    EXPECT_TRUE(match.HearsAnnouncement(7));
    std::optional<CMatch::Advance> next;
    // A round is running, so 11's Ready starts nothing; 11 waits as Ready.
    ASSERT_TRUE(match.Ready(11, next));
    EXPECT_FALSE(next.has_value());
    EXPECT_EQ(match.Status(11), PlayerStatus::Ready);
    ASSERT_TRUE(match.Ready(7, next)) << "a racer's repeated Ready changes nothing";
    EXPECT_EQ(match.Status(7), PlayerStatus::Racing);
    ASSERT_TRUE(match.Out(7, 110, next));
    ASSERT_TRUE(match.Out(9, 110, next));
    // 11 is only Ready, not Racing, so the round ends once 7 and 9 are out, and 11 races in round
    // 1.
    ASSERT_TRUE(next.has_value()) << "the late joiner, not racing, does not hold the round";
    EXPECT_EQ(match.Status(11), PlayerStatus::Racing);
}

TEST_F(Match, AnEarlyEndFinishesTheGameInAnyRoundOnce)
{
    // An early end works even while the game is still waiting.
    const std::optional<CMatch::Advance> waiting = match.EndEarly();
    ASSERT_TRUE(waiting.has_value());
    EXPECT_TRUE(waiting->finished);
    EXPECT_EQ(match.State(), GameState::Finished);
    EXPECT_FALSE(match.EndEarly().has_value());

    CMatch running;
    ASSERT_TRUE(running.AddLevel(1));
    ASSERT_TRUE(running.AddLevel(2));
    // 3 joins already Ready, so 4's Ready is the last one needed and starts round 0.
    ASSERT_TRUE(running.Join(3, PlayerStatus::Ready));
    std::optional<CMatch::Advance> next;
    ASSERT_TRUE(running.Join(4, PlayerStatus::Joined));
    ASSERT_TRUE(running.Ready(4, next));
    const std::optional<CMatch::Advance> ended = running.EndEarly();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->round, 0);
    // Round 0 is below roundCount 2, unlike a game played to its end, where round equals
    // roundCount.
    EXPECT_LT(ended->round, ended->roundCount) << "so the clients tell it from a game run to its end";
    // After the early end, announcing the round 0 serial is refused.
    EXPECT_FALSE(running.Announced(next->serial, 100, kDelay)) << "round 0 is never announced";
}

TEST(MatchLevels, TheListHoldsAtMost255LevelsAndRemovesOnlyWhatItHolds)
{
    CMatch match;
    EXPECT_FALSE(match.HasLevels());
    EXPECT_FALSE(match.RemoveLevel(0));
    // kMaxLevels (255) entries, keys 0 to 254, fill the list.
    for (size_t i = 0; i < CMatch::kMaxLevels; ++i) {
        ASSERT_TRUE(match.AddLevel(static_cast<uint8_t>(i)));
    }
    // A full list refuses any further level.
    EXPECT_FALSE(match.AddLevel(0));
    EXPECT_EQ(match.RoundCount(), 255);
    EXPECT_TRUE(match.RemoveLevel(0));
    // Removing position 0 moves key 1 to the front, so round 0 now plays key 1.
    EXPECT_EQ(match.RoundLevel(0), std::optional<uint8_t>(1));
    // 254 levels are left at positions 0 to 253, so position 254 is outside and nothing is
    // removed.
    EXPECT_FALSE(match.RemoveLevel(254));
    EXPECT_EQ(match.RoundLevel(254), std::nullopt);
    EXPECT_EQ(match.CurrentLevel(), std::optional<uint8_t>(1)) << "round 0 before the first start";
}

} // namespace
