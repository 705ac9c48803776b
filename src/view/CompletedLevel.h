// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level-complete screen's figures: the level, the score the player's record holds and
// the total that is stored, and what it brings beyond the score: a new best for the level,
// the next level opening for the first time. Window-free: worked out from the record and
// the score store before the completed level's score is saved.
//
//     const CompletedLevel shown = CompletedLevelOf(local, levelNumber, scores, levelPath, kLastLevel);
//     for (const std::string& line : LevelNewsLines(shown.news)) { ...print... }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ScoreStore;
struct PlayerState;

struct LevelNews {
    bool newRecord = false;
    std::optional<int32_t> previousBest; // the level's best before, if it had one
    int unlockedLevel = 0;               // the level opened for the first time, 0 for none

    bool operator==(const LevelNews&) const = default;
};

struct CompletedLevel {
    int levelNumber = 0;
    int itemScore = 0;
    int landingScore = 0;
    int32_t total = 0;
    LevelNews news;
};

// `total` is the score about to be offered to the store under `levelPath` (a record when
// the store would keep it and it is above 0); the next level opens when it exists
// (up to `lastLevel`) and lies beyond the highest level reached.
LevelNews LevelNewsOf(const ScoreStore& store, const std::string& levelPath, int levelNumber, int32_t total,
                      int lastLevel);
// The figures of level `levelNumber` landed with the record `local`, before its score is saved.
CompletedLevel CompletedLevelOf(const PlayerState& local, int levelNumber, const ScoreStore& store,
                                const std::string& levelPath, int lastLevel);

// The screen's lines, record first; none when there is no news.
std::vector<std::string> LevelNewsLines(const LevelNews& news);
