// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player's persistent profile: highest level reached, player name and the best
// score per level path. Loaded once at start-up, written back at every save.
//
// save.dat (binary):      int32 levelReached (little-endian), then the name's bytes.
// highscore.dat (text):   one "key score\n" line per entry in key order; entries with a
//                         key shorter than 2 characters or a score below 1 are not written.
//
// Threading: main thread only (the client reads playerName from the main thread's copy).
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ScoreStore {
public:
    ScoreStore() = default;

    // True only when both files were read. A save file shorter than 4 bytes counts as
    // unreadable and changes nothing.
    bool Load(const char* savePath, const char* highscorePath);

    // Both files are written to temporary files beside them (<file>.tmp) and replace the
    // old pair together, marked by <savePath>.pending while they do: a save that fails or
    // is killed leaves either the old pair or the new one, and the next save removes what
    // it left behind. Load and Save must always be given the same two paths.
    bool Save(const char* savePath, const char* highscorePath) const;

    // Keeps the higher score per key; true when the table changed. Negative scores are refused.
    bool OfferScore(const char* key, int32_t score);

    int32_t levelReached = 0;
    std::string playerName = "player";
    std::map<std::string, int32_t> bestScores;
};
