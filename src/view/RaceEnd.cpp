// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RaceEnd.h"

#include <algorithm>

#include "core/Language.h"
#include "net/WireRecords.h"

ERaceEnd RaceEndOf(const GameInfo* game, bool connectionLost)
{
    // Finished is tested before connectionLost, so an end that was already received stays that end
    // after the connection drops.
    if (game != nullptr && game->state == GameState::Finished) {
        // A round below the count means the host stopped early: round 2 of 3 gives ENDED_BY_HOST,
        // while round 3 of 3 gives FINISHED.
        return game->currentRound < game->roundCount ? ERaceEnd::ENDED_BY_HOST : ERaceEnd::FINISHED;
    }
    if (game == nullptr || connectionLost) {
        return ERaceEnd::CONNECTION_LOST;
    }
    return ERaceEnd::NONE;
}

const char* RaceEndNote(ERaceEnd end)
{
    switch (end) {
    case ERaceEnd::ENDED_BY_HOST: return _("Der Gastgeber hat das Spiel beendet.");
    case ERaceEnd::CONNECTION_LOST: return _("Verbindung zum Server verloren!");
    default: return nullptr;
    }
}

EStatisticsLine StatisticsLineFor(const std::vector<RankingRow>& ranking, uint16_t ownId, bool endedByHost)
{
    // An ownId of 0 never matches a row, so it always yields NONE.
    const auto own = std::find_if(ranking.begin(), ranking.end(),
                                  [ownId](const RankingRow& row) { return ownId != 0 && row.id == ownId; });
    if (own == ranking.end()) {
        return EStatisticsLine::NONE;
    }
    if (endedByHost) {
        return EStatisticsLine::ENDED_BY_HOST;
    }
    // Every other row must have strictly fewer wins. With 2 wins against another player's 2, ahead
    // is false and the line is NOT_WON.
    const bool ahead = std::all_of(ranking.begin(), ranking.end(),
                                   [&](const RankingRow& row) { return row.id == own->id || row.wins < own->wins; });
    return own->wins > 0 && ahead ? EStatisticsLine::WINNER : EStatisticsLine::NOT_WON;
}

const char* StatisticsLineText(EStatisticsLine line)
{
    switch (line) {
    case EStatisticsLine::WINNER: return _("Du bist der Sieger!");
    case EStatisticsLine::NOT_WON: return _("Schade, schade, zum Sieg hat's nicht gereicht!");
    // This reuses the race's end note, so both screens show the same words.
    case EStatisticsLine::ENDED_BY_HOST: return RaceEndNote(ERaceEnd::ENDED_BY_HOST);
    default: return nullptr;
    }
}
