// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RaceRanking.h"

#include <algorithm>
#include <utility>

bool CRaceRanking::Due(uint32_t now, bool finalWins) const
{
    if (finalTaken) {
        return false;
    }
    return finalWins || takenAt == 0 || now > takenAt + kIntervalMs;
}

void CRaceRanking::Take(std::vector<RankingRow> taken, bool finalWins, uint32_t now)
{
    std::stable_sort(taken.begin(), taken.end(),
                     [](const RankingRow& a, const RankingRow& b) { return a.wins > b.wins; });
    rows = std::move(taken);
    finalTaken = finalWins;
    // Zero stands for "never copied"; a copy in the very first millisecond counts as 1.
    takenAt = std::max<uint32_t>(now, 1);
}
