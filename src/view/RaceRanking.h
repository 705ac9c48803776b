// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The racers ranked by rounds won, as the head-up display and the statistics show them.
// The game refreshes it from the client's player list at most once a second (the list
// request that goes with a copy costs the server an answer); once the game has finished
// and its final wins are in, they are taken at once and kept, so the statistics show the
// game's result whoever leaves afterwards.
//
//     const uint32_t now = SDL_GetTicks();
//     if (ranking.Due(now, finalWins)) {
//         ranking.Take(RowsOf(playerList), finalWins, now);
//     }
//
// One per race world. Window-free. Threading: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "view/HudValues.h"

class CRaceRanking {
public:
    static constexpr uint32_t kIntervalMs = 1000;

    // Whether a fresh copy is wanted at tick `now` (ms): the first, one more than a second
    // after the last, or the final wins; never after the final wins were taken.
    bool Due(uint32_t now, bool finalWins) const;
    // Replaces the rows by these, most wins first (equal wins keep their order).
    void Take(std::vector<RankingRow> rows, bool finalWins, uint32_t now);
    // The next Due is true as if a second had passed (tests, a screen that must be fresh).
    void Expire() { takenAt = 0; }

    const std::vector<RankingRow>& Rows() const { return rows; }
    bool HoldsFinalWins() const { return finalTaken; }

private:
    std::vector<RankingRow> rows;
    uint32_t takenAt = 0; // tick of the last copy; 0 for none
    bool finalTaken = false;
};
