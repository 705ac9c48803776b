// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flow/GameFlow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/DataPaths.h"

void CGameFlow::SetLevel(int number, bool race)
{
    levelNumber = number;
    // snprintf cuts the path to the buffer, always ending it with a terminator.
    std::snprintf(levelPath, sizeof levelPath, race ? datapaths::kRaceLevelFormat : datapaths::kLevelFormat, number);
}

bool CGameFlow::SetLevelPath(const char* path)
{
    // strnlen stops at kPathSize, so a path is taken only when it and its terminator fit the
    // buffer.
    if (path == nullptr || strnlen(path, kPathSize) >= static_cast<size_t>(kPathSize)) {
        return false;
    }
    std::memcpy(levelPath, path, std::strlen(path) + 1);
    return true;
}

void CGameFlow::SetRound(int round)
{
    levelNumber = round;
    // A round has no level file; the empty path also keeps Save from offering a score.
    levelPath[0] = '\0';
}

bool CGameFlow::AdvanceLevel(bool race)
{
    // Capping before adding keeps the number at kLastLevel + 1 after the last level, however often
    // this is called past it: with kLastLevel 20, both 20 and 21 give 21 and false.
    levelNumber = std::min(levelNumber, kLastLevel) + 1;
    if (levelNumber > kLastLevel) {
        return false;
    }
    // levelReached only grows, so replaying an earlier level never lowers it.
    scores.levelReached = std::max(scores.levelReached, levelNumber);
    SetLevel(levelNumber, race);
    return true;
}

void CGameFlow::ClearLevel()
{
    levelNumber = 0;
    std::memset(levelPath, 0, sizeof levelPath);
}

CompletedLevel CGameFlow::HoldCompletedLevel(const PlayerState* local)
{
    // The result is worked out once, from the first call with a player, and held until Save, so
    // later calls show the same totals; with nothing held and no player a default result with the
    // current level number is shown.
    if (!completedLevel.has_value() && local != nullptr) {
        completedLevel = CompletedLevelOf(*local, levelNumber, scores, levelPath, kLastLevel);
    }
    CompletedLevel shown = completedLevel.value_or(CompletedLevel{});
    shown.levelNumber = levelNumber;
    return shown;
}

bool CGameFlow::Save(bool addScore, bool race)
{
    // The hold is taken out even when no score is offered, so the next level works its result out
    // afresh.
    const std::optional<CompletedLevel> completed = std::exchange(completedLevel, std::nullopt);
    // Race levels and rounds without a level path never reach the high scores.
    if (addScore && completed.has_value() && !race && levelPath[0] != '\0') {
        // A negative score (a level time of 0) is refused by the store.
        scores.OfferScore(levelPath, completed->total);
    }
    const std::string savePath = datapaths::PlayerFile(datapaths::kSaveName);
    const std::string highscorePath = datapaths::PlayerFile(datapaths::kHighscoreName);
    lastSaveFailed = !scores.Save(savePath.c_str(), highscorePath.c_str());
    if (lastSaveFailed) {
        std::fprintf(stderr, "Spielstand konnte nicht in %s gespeichert werden\n", savePath.c_str());
    }
    return !lastSaveFailed;
}
