// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Each round's winner and time as the client can tell them from the round starts and the
// player lists that follow them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/client/RoundLog.h"
#include "view/RoundResultText.h"

namespace {

std::vector<CRoundLog::Row> Wins(int anna, int bert)
{
    return {{7, "ANNA", anna}, {9, "BERT", bert}};
}

// A game of three rounds as the answers come: ANNA wins the first after 23.4 s, all go out
// in the second, BERT wins the last; within each round lists come and go, one of them
// already holding the round's win before its end is heard.
TEST(RoundLog, WinnersAndTimesOfAWholeGame)
{
    CRoundLog log;
    log.ListArrived(Wins(0, 0)); // the lobby
    log.Announced(0, 1'000);
    log.ListArrived(Wins(0, 0));
    log.Began(0, 4'000);
    log.Began(0, 4'500);         // every race frame says so; the first counts
    log.ListArrived(Wins(1, 0)); // asked just as the win was counted
    log.Announced(1, 27'400);
    log.ListArrived(Wins(1, 0));
    log.Began(1, 30'000);
    log.Announced(2, 50'000);
    log.ListArrived(Wins(1, 0));
    log.Began(2, 53'000);
    log.Announced(3, 60'049); // the game's end
    log.ListArrived(Wins(1, 1));
    log.ListArrived(Wins(1, 1));

    const std::vector<RoundResult>& rounds = log.Results();
    ASSERT_EQ(rounds.size(), 3u);
    std::vector<std::string> texts;
    for (const RoundResult& r : rounds) {
        texts.push_back(hud::RoundResultText(r));
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Runde 1: ANNA (23,4 s)", "Runde 2: kein Sieger", "Runde 3: BERT (7,0 s)"}));
    EXPECT_EQ(rounds[0].winnerId, 7);
    EXPECT_EQ(rounds[2].winnerId, 9);

    // The banner takes each round once, oldest first.
    std::vector<int> taken;
    while (const std::optional<RoundResult> result = log.TakeUnseen()) {
        taken.push_back(result->hasWinner ? result->winnerId : 0);
    }
    EXPECT_EQ(taken, (std::vector<int>{7, 0, 9}));
}

// What the log makes of answers that do not come in the usual order.
TEST(RoundLog, AnswersOutOfTheUsualOrder)
{
    {
        SCOPED_TRACE("a start heard twice ends nothing");
        CRoundLog log;
        log.Announced(0, 0);
        log.ListArrived(Wins(0, 0));
        log.Announced(0, 500);
        log.ListArrived(Wins(0, 0));
        EXPECT_TRUE(log.Results().empty());
    }
    {
        SCOPED_TRACE("two rounds ended before a list: neither winner can be told");
        CRoundLog log;
        log.Announced(0, 0);
        log.ListArrived(Wins(0, 0));
        log.Announced(1, 10'000);
        log.Announced(2, 20'000);
        log.ListArrived(Wins(1, 1));
        ASSERT_EQ(log.Results().size(), 2u);
        EXPECT_EQ(hud::RoundResultText(log.Results()[0]), "Runde 1: Sieger unbekannt");
        EXPECT_EQ(hud::RoundResultText(log.Results()[1]), "Runde 2: Sieger unbekannt");
        EXPECT_FALSE(log.TakeUnseen().has_value()) << "no banner names a winner nobody knows";
    }
    {
        SCOPED_TRACE("a round that never began on this screen has a winner but no time");
        CRoundLog log;
        log.Announced(0, 0);
        log.ListArrived(Wins(0, 0));
        log.Announced(1, 10'000);
        log.ListArrived(Wins(0, 1));
        ASSERT_EQ(log.Results().size(), 1u);
        EXPECT_EQ(hud::RoundResultText(log.Results()[0]), "Runde 1: BERT");
    }
    {
        SCOPED_TRACE("joined late: the rounds before are not listed");
        CRoundLog log;
        log.Announced(3, 0);
        log.ListArrived(Wins(2, 1));
        log.Began(3, 3'000);
        log.Announced(4, 13'000);
        log.ListArrived(Wins(2, 2));
        ASSERT_EQ(log.Results().size(), 1u);
        EXPECT_EQ(hud::RoundResultText(log.Results()[0]), "Runde 4: BERT (10,0 s)");
    }
    {
        SCOPED_TRACE("a new game forgets the old one");
        CRoundLog log;
        log.Announced(0, 0);
        log.ListArrived(Wins(0, 0));
        log.Announced(1, 1'000);
        log.ListArrived(Wins(1, 0));
        log.Clear();
        EXPECT_TRUE(log.Results().empty());
    }
}

} // namespace
