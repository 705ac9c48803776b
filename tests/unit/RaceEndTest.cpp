// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the game reads the end of a race from the client's game record and connection,
// and which line heads the statistics.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "net/WireRecords.h"
#include "view/RaceEnd.h"

namespace {

// Sets only the state and round fields that RaceEndOf reads; every other field keeps its default.
GameInfo Game(GameState state, uint8_t round, uint8_t rounds)
{
    GameInfo info;
    info.state = state;
    info.currentRound = round;
    info.roundCount = rounds;
    return info;
}

} // namespace

TEST(RaceEnd, ReadsTheEndFromTheRecordAndTheConnection)
{
    struct Case {
        const char* what;
        std::optional<GameInfo> game;
        bool lost;
        ERaceEnd expected;
    };
    // A Finished record reads as FINISHED only when currentRound equals roundCount, so 1 of 3 or 0
    // of 2 means the host ended it. A lost connection gives CONNECTION_LOST unless the record
    // already says Finished. With no record at all, the result is CONNECTION_LOST even while still
    // connected.
    const Case cases[] = {
        {"a round runs", Game(GameState::Running, 1, 3), false, ERaceEnd::NONE},
        {"the lobby waits", Game(GameState::Waiting, 0, 3), false, ERaceEnd::NONE},
        {"all rounds run", Game(GameState::Finished, 3, 3), false, ERaceEnd::FINISHED},
        {"ended in the second round", Game(GameState::Finished, 1, 3), false, ERaceEnd::ENDED_BY_HOST},
        {"ended in the lobby", Game(GameState::Finished, 0, 2), false, ERaceEnd::ENDED_BY_HOST},
        {"server gone in a round", Game(GameState::Running, 1, 3), true, ERaceEnd::CONNECTION_LOST},
        {"server gone in the lobby", Game(GameState::Waiting, 0, 3), true, ERaceEnd::CONNECTION_LOST},
        {"server gone after the finish", Game(GameState::Finished, 3, 3), true, ERaceEnd::FINISHED},
        {"server gone after the host's end", Game(GameState::Finished, 2, 3), true, ERaceEnd::ENDED_BY_HOST},
        {"in no game", std::nullopt, false, ERaceEnd::CONNECTION_LOST},
    };
    for (const Case& c : cases) {
        // An empty optional becomes a null record pointer.
        EXPECT_EQ(RaceEndOf(c.game ? &*c.game : nullptr, c.lost), c.expected) << c.what;
    }
    // Only the connection-lost and host-ended endings carry a note; the others return nullptr.
    EXPECT_STREQ(RaceEndNote(ERaceEnd::CONNECTION_LOST), "Verbindung zum Server verloren!");
    EXPECT_STREQ(RaceEndNote(ERaceEnd::ENDED_BY_HOST), "Der Gastgeber hat das Spiel beendet.");
    EXPECT_EQ(RaceEndNote(ERaceEnd::FINISHED), nullptr);
    EXPECT_EQ(RaceEndNote(ERaceEnd::NONE), nullptr);
}

// A winner needs strictly the most wins and at least one win, so ties and all-zero rankings give
// NOT_WON. A host's end overrides the ranking, and a player missing from the list gets NONE.
TEST(RaceEnd, OnlyReportedWinsMakeAWinner)
{
    constexpr uint16_t kOwn = 4;
    struct Case {
        const char* what;
        std::vector<RankingRow> ranking;
        bool endedByHost;
        EStatisticsLine expected;
    };
    const Case cases[] = {
        {"most wins", {{kOwn, "ICH", 2}, {9, "BOT-1", 1}}, false, EStatisticsLine::WINNER},
        {"alone with a win", {{kOwn, "ICH", 1}}, false, EStatisticsLine::WINNER},
        {"behind", {{9, "BOT-1", 2}, {kOwn, "ICH", 1}}, false, EStatisticsLine::NOT_WON},
        {"no one won a round", {{kOwn, "ICH", 0}, {9, "BOT-1", 0}}, false, EStatisticsLine::NOT_WON},
        {"a shared lead", {{kOwn, "ICH", 2}, {9, "BOT-1", 2}}, false, EStatisticsLine::NOT_WON},
        {"the host ended it", {{kOwn, "ICH", 2}, {9, "BOT-1", 0}}, true, EStatisticsLine::ENDED_BY_HOST},
        {"not in the list", {{9, "BOT-1", 1}}, false, EStatisticsLine::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatisticsLineFor(c.ranking, kOwn, c.endedByHost), c.expected) << c.what;
    }
    // An own id of 0 gives NONE, even though a row with that id and three wins is present.
    EXPECT_EQ(StatisticsLineFor({{0, "", 3}}, 0, false), EStatisticsLine::NONE) << "no own id yet";
    EXPECT_STREQ(StatisticsLineText(EStatisticsLine::WINNER), "Du bist der Sieger!");
    EXPECT_STREQ(StatisticsLineText(EStatisticsLine::ENDED_BY_HOST), "Der Gastgeber hat das Spiel beendet.");
    EXPECT_EQ(StatisticsLineText(EStatisticsLine::NONE), nullptr);
}
