// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/client/RoundLog.h"

#include "core/Language.h"

void CRoundLog::Announced(int round, uint64_t nowMs)
{
    // A start heard again must not close its own round, which would log it with almost no time.
    if (round == currentRound) {
        return; // the same start heard again
    }
    // Still -1 before the first heard start: nothing has ended, so a late joiner logs no earlier
    // rounds.
    if (currentRound >= 0) {
        std::optional<uint64_t> took;
        // The time is known only when Began came for this round and the clock did not go back;
        // e.g. began at 1000, ended at 61000 gives 60000 ms.
        if (beganMs && nowMs >= *beganMs) {
            took = nowMs - *beganMs;
        }
        ended.push_back({currentRound, took});
    }
    currentRound = round;
    beganMs.reset();
    awaitingList = true;
}

void CRoundLog::Began(int round, uint64_t nowMs)
{
    // Only the first call for the current round counts, so the once-a-frame caller fixes the start
    // at the countdown's end.
    if (round == currentRound && !beganMs) {
        beganMs = nowMs;
    }
}

void CRoundLog::ListArrived(const std::vector<Row>& rows)
{
    // Lists within a round may already hold its win (asked just as it was counted): only
    // the first list after a start is the round's starting line.
    if (!awaitingList && winsAtStart) {
        return;
    }
    std::map<uint16_t, int> wins;
    for (const Row& row : rows) {
        wins[row.id] = row.wins;
    }
    // Without a baseline, as on the first list after joining, ended rounds are dropped unjudged.
    if (!ended.empty() && winsAtStart) {
        const Row* winner = nullptr;
        int grown = 0;
        for (const Row& row : rows) {
            const auto before = winsAtStart->find(row.id);
            const int earlier = before != winsAtStart->end() ? before->second : 0;
            if (row.wins > earlier) {
                grown += row.wins - earlier;
                winner = &row;
            }
        }
        // The win can be placed only when one round ended and wins grew by at most one; two ended
        // rounds cannot be told apart, so both are logged unknown. Zero growth is known with no
        // winner.
        const bool known = ended.size() == 1 && grown <= 1;
        for (const Ended& round : ended) {
            RoundResult result;
            result.round = round.round;
            result.known = known;
            result.milliseconds = round.milliseconds;
            if (known && winner != nullptr) {
                result.hasWinner = true;
                result.winnerId = winner->id;
                result.winnerName = winner->name;
            }
            results.push_back(std::move(result));
        }
    }
    ended.clear();
    winsAtStart = std::move(wins);
    awaitingList = false;
}

std::optional<RoundResult> CRoundLog::TakeUnseen()
{
    // taken also passes unknown results, so each result is looked at once and unknown ones are
    // never handed out.
    while (taken < results.size()) {
        const RoundResult& result = results[taken++];
        if (result.known) {
            return result;
        }
    }
    return std::nullopt;
}
