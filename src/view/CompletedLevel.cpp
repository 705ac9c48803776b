// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/CompletedLevel.h"

#include <algorithm>
#include <cstdio>

#include "body/PlayerState.h"
#include "core/Language.h"
#include "save/ScoreStore.h"
#include "view/CountWord.h"

LevelNews LevelNewsOf(const ScoreStore& store, const std::string& levelPath, int levelNumber, int32_t total,
                      int lastLevel)
{
    LevelNews news;
    // A level path with no entry leaves previousBest empty: a first completion.
    if (const auto best = store.bestScores.find(levelPath); best != store.bestScores.end()) {
        news.previousBest = best->second;
    }
    // A total equal to the previous best is no record, and a total of 0 or less never is, even on
    // a first completion.
    news.newRecord = total > 0 && (!news.previousBest.has_value() || total > *news.previousBest);
    const int next = levelNumber + 1;
    // Example with lastLevel 6: level 3 with levelReached 3 unlocks 4; with levelReached 4
    // nothing; level 6 gives next 7, beyond lastLevel. A levelNumber below 1 unlocks nothing.
    if (levelNumber >= 1 && next <= lastLevel && next > store.levelReached) {
        news.unlockedLevel = next;
    }
    return news;
}

CompletedLevel CompletedLevelOf(const PlayerState& local, int levelNumber, const ScoreStore& store,
                                const std::string& levelPath, int lastLevel)
{
    CompletedLevel shown;
    shown.levelNumber = levelNumber;
    shown.itemScore = local.itemScore;
    shown.landingScore = local.landingScore;
    // Summed in 64 bits so two large scores cannot overflow before the clamp into int32_t.
    const int64_t total = int64_t{local.landingScore} + local.itemScore;
    shown.total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    // The news is judged on the clamped total, the same figure the screen shows.
    shown.news = LevelNewsOf(store, levelPath, levelNumber, shown.total, lastLevel);
    return shown;
}

std::vector<std::string> LevelNewsLines(const LevelNews& news)
{
    std::vector<std::string> lines;
    // With a previous best the record line names it; without one it says this is the first
    // completion.
    if (news.newRecord && news.previousBest.has_value()) {
        const int32_t best = *news.previousBest;
        char text[96];
        std::snprintf(text, sizeof text, _("Neuer Rekord! Bisher: %d %s"), best, CountWord(best, "Punkt", "Punkte"));
        lines.emplace_back(text);
    } else if (news.newRecord) {
        lines.emplace_back(_("Neuer Rekord! Erster Abschluss dieses Levels."));
    }
    // The unlock line always comes after any record line.
    if (news.unlockedLevel > 0) {
        char text[64];
        std::snprintf(text, sizeof text, _("Level %d freigeschaltet"), news.unlockedLevel);
        lines.emplace_back(text);
    }
    return lines;
}
