// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's flow from level to level, without a window: the level running (its number,
// in a race the round's, and the file it came from), the single-player sequence up to
// the last level and the level reached, the level-complete screen's figures held until
// the next save, and the saves themselves (the score store and whether the last save
// failed). The game (CGame) keeps the world, loads the file LevelPath names and draws.
//
//     CGameFlow flow;
//     if (flow.AdvanceLevel(false)) {             // level 1, or the one after the current
//         LoadTheFile(flow.LevelPath());
//     }
//     ...the goal...
//     const CompletedLevel shown = flow.HoldCompletedLevel(&record);
//     flow.Save(true, false);                     // the held score offered, then written
//
// Threading: main thread only.
#pragma once

#include <optional>

#include "save/ScoreStore.h"
#include "view/CompletedLevel.h"
#include "view/GameControl.h"

struct PlayerState;

class CGameFlow {
public:
    static constexpr int kLastLevel = IGameControl::kLastLevel;
    static constexpr int kPathSize = 256;

    // Level `number` from the single-player folder, or the race folder's file of that
    // number (race).
    void SetLevel(int number, bool race);
    // A file of its own; false (nothing changed) for a null path or one that does not fit.
    bool SetLevelPath(const char* path);
    // A race's round: its number, no file yet.
    void SetRound(int round);
    // The level after the current one (from the race folder in a race), raising the level
    // reached; false past the last one, the number then staying one above it however
    // often this is asked.
    bool AdvanceLevel(bool race);
    // No level: number 0, no path.
    void ClearLevel();
    int LevelNumber() const { return levelNumber; }
    const char* LevelPath() const { return levelPath; }
    // A single-player level of the sequence is running in a world that exists.
    bool CanRestart(bool worldCreated, bool race) const
    {
        return worldCreated && !race && levelNumber >= 1 && levelNumber <= kLastLevel;
    }

    // The level-complete figures of the running level landed with `local`, worked out at
    // the first look (before the save: the best it may beat, the level it may open) and
    // held until the next save; without a record and nothing held, empty figures.
    CompletedLevel HoldCompletedLevel(const PlayerState* local);
    // The held figures go without a score stored (a level given up, a world ended).
    void ForgetCompletedLevel() { completedLevel.reset(); }
    // Writes the scores to the player's folder; with addScore, outside a race, the held
    // score is offered first under the level's path. Every save ends the hold.
    bool Save(bool addScore, bool race);
    // The last save could not be written (the old progress stays).
    bool LastSaveFailed() const { return lastSaveFailed; }
    ScoreStore& Scores() { return scores; }
    const ScoreStore& Scores() const { return scores; }

private:
    int levelNumber = 0;
    char levelPath[kPathSize] = {};
    std::optional<CompletedLevel> completedLevel;
    ScoreStore scores;
    bool lastSaveFailed = false;
};
