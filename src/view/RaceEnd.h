// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How a race or its lobby came to an end, read from what the client has: the game record
// of the last RoundStart and whether the connection still stands. The server says
// "finished" in one way only (state Finished in a RoundStart); a game its host's server
// ended early keeps its current round below its round count, one that ran all its rounds
// does not. A client whose server went away has no result at all, and is told so.
// Window-free; the game controller and the menus turn the verdict into screens and texts.
//
//     const std::optional<GameInfo> game = client->GetGameInfo();
//     switch (RaceEndOf(game ? &*game : nullptr, client->HasLostConnection())) {
//     case ERaceEnd::CONNECTION_LOST: ... // back to the multiplayer menu, with the note
#pragma once

#include <cstdint>
#include <vector>

#include "view/HudValues.h"

struct GameInfo;

enum class ERaceEnd {
    NONE,            // the game goes on
    FINISHED,        // after its last round: the statistics
    ENDED_BY_HOST,   // its host's server ended it before: the note, then the statistics
    CONNECTION_LOST, // no word from the server: no result
};

// `game` is null when the client is in no game. An end heard before the connection went
// stays that end: its result had come.
ERaceEnd RaceEndOf(const GameInfo* game, bool connectionLost);

// The note the multiplayer menu and the race show for an end; null for one without.
const char* RaceEndNote(ERaceEnd end);

// The line above the statistics for the player `ownId`.
enum class EStatisticsLine {
    NONE,          // not in the list
    WINNER,        // "Du bist der Sieger!"
    NOT_WON,       // "Schade, schade, ..."
    ENDED_BY_HOST, // the host's note instead of a verdict
};
// Only the wins the server reported decide: a winner has won more rounds than anyone
// else, so 0 wins or a shared lead is no victory.
EStatisticsLine StatisticsLineFor(const std::vector<RankingRow>& ranking, uint16_t ownId, bool endedByHost);
const char* StatisticsLineText(EStatisticsLine line);
