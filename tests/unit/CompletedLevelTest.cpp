// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level-complete screen's news: a new best score and a level opened, worked out
// from the store before the score is saved.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "save/ScoreStore.h"
#include "view/CompletedLevel.h"

namespace {

// The level finished in every case; its best score is the only one that counts.
constexpr const char* kPath = "Data/Levels/taxi/taxi2.txt";

TEST(LevelNews, ARecordBeatsTheStoredBestAndTheNextLevelOpensOnce)
{
    struct Case {
        const char* name;
        std::optional<int32_t> best; // stored for the level before
        int32_t levelReached;
        int levelNumber;
        int32_t total;
        std::vector<std::string> lines;
    };
    // A record needs a total above the stored best, or any total above 0 when none is stored.
    // "Level 3 freigeschaltet" appears only when levelReached is at most the finished level 2: 0,
    // as on a new save, and 2 both qualify, 5 does not. "Punkt" is singular for a best of 1.
    const Case cases[] = {
        {"first completion, next level new",
         std::nullopt,
         2,
         2,
         900,
         {"Neuer Rekord! Erster Abschluss dieses Levels.", "Level 3 freigeschaltet"}},
        {"best beaten, next level open already", 800, 5, 2, 900, {"Neuer Rekord! Bisher: 800 Punkte"}},
        {"best of one point beaten", 1, 5, 2, 2, {"Neuer Rekord! Bisher: 1 Punkt"}},
        {"best only equalled", 900, 5, 2, 900, {}},
        {"below the best", 950, 2, 2, 900, {"Level 3 freigeschaltet"}},
        {"a score of 0 is no record", std::nullopt, 5, 2, 0, {}},
        {"a refused negative score", std::nullopt, 5, 2, -40, {}},
        {"chosen from the list on a new save",
         std::nullopt,
         0,
         2,
         10,
         {"Neuer Rekord! Erster Abschluss dieses Levels.", "Level 3 freigeschaltet"}},
        {"the last level opens nothing", std::nullopt, 6, 6, 10, {"Neuer Rekord! Erster Abschluss dieses Levels."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreStore store;
        store.levelReached = c.levelReached;
        if (c.best.has_value()) {
            store.bestScores[kPath] = *c.best;
        }
        store.bestScores["Data/Levels/taxi/taxi1.txt"] = 5000; // another level's best counts for nothing
        // The last argument is 6, which makes level 6 the last one, so finishing it unlocks no
        // further level.
        const LevelNews news = LevelNewsOf(store, kPath, c.levelNumber, c.total, 6);
        // previousBest is read before saving and comes only from kPath's entry, never from taxi1's
        // 5000.
        EXPECT_EQ(news.previousBest, c.best);
        EXPECT_EQ(LevelNewsLines(news), c.lines);
    }
}

} // namespace
