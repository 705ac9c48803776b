// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Who won each round of a race and how long it took, as far as this client can tell. The
// wire says only that a round has ended (the next round's start, or the game's end) and,
// in the player list asked for right after, the wins: the winner is the racer whose wins
// have grown since the first list of that round. The time runs on this client's clock
// from the moment its countdown ended to the arrival of the round's end.
//
//     log.Announced(round, nowMs);     // each round start answer (the round now current)
//     log.Began(round, nowMs);         // this client's countdown for the round has ended
//     log.ListArrived(rows);           // each player list answer
//     for (const RoundResult& r : log.Results()) hud::RoundResultText(r) ...   (view/RoundResultText)
//
// A round only counts when its start was heard; rounds before a late join are not listed.
// Threading: none of its own; the owner locks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RoundResult {
    int round = 0;     // from 0
    bool known = true; // false when two rounds ended before a list could tell them apart
    bool hasWinner = false;
    uint16_t winnerId = 0;
    std::string winnerName;
    std::optional<uint64_t> milliseconds; // from this client's start of the round
};

class CRoundLog {
public:
    // One player of a player list answer, as far as the log reads it.
    struct Row {
        uint16_t id = 0;
        std::string name;
        int wins = 0;
    };

    void Announced(int round, uint64_t nowMs);
    void Began(int round, uint64_t nowMs);
    void ListArrived(const std::vector<Row>& rows);
    // Oldest round first.
    const std::vector<RoundResult>& Results() const { return results; }
    // The oldest result not yet taken whose winner (or want of one) is known, once each.
    std::optional<RoundResult> TakeUnseen();
    // Everything forgotten, for a new game.
    void Clear() { *this = CRoundLog(); }

private:
    struct Ended {
        int round;
        std::optional<uint64_t> milliseconds;
    };

    int currentRound = -1;
    std::optional<uint64_t> beganMs;
    std::vector<Ended> ended; // rounds ended and not yet judged by a list
    bool awaitingList = false;
    std::optional<std::map<uint16_t, int>> winsAtStart; // from the round's first list
    std::vector<RoundResult> results;
    size_t taken = 0; // results handed out by TakeUnseen
};
