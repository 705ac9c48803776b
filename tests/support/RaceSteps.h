// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A race set-up's task run to its end the way the menu runs it, one step a frame. Every
// step of a task has a bounded wait, so this ends.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "flow/RaceSetup.h"

// True when the task was done, false when it failed (or none was begun).
inline bool RunRaceTask(CRaceSetup& race)
{
    CRaceSetup::EOutcome outcome = race.Step();
    while (outcome == CRaceSetup::EOutcome::PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        outcome = race.Step();
    }
    return outcome == CRaceSetup::EOutcome::DONE;
}

// The tasks as the screens begin them, each run to its end.
inline bool FetchServerLevels(CRaceSetup& race)
{
    race.BeginFetchServerLevels();
    return RunRaceTask(race);
}
inline bool CreateGame(CRaceSetup& race, const std::string& name, const std::string& maxPlayers,
                       const std::string& password = "")
{
    race.BeginCreateGame(name, maxPlayers, password);
    return RunRaceTask(race);
}
inline bool JoinSelected(CRaceSetup& race, const std::string& password)
{
    race.BeginJoinSelected(password);
    return RunRaceTask(race);
}
