// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the menus may ask of the game: start and end play, enter and leave a race, the
// race's network client and local server, the player's scores and the menus' sounds. The game (CGame)
// implements it; a test can implement it to drive the race set-up without a window.
// The screen itself is not part of it: whoever may change the screen gets the game's
// ScreenState by reference.
//
//     void OnStart(IGameControl& game, ScreenState& screen)
//     {
//         if (game.StartNextLevel()) {
//             screen.Set(STATE_IN_GAME, MODE_PLAYING);
//         }
//     }
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/Sounds.h"
#include "view/CompletedLevel.h"
#include "view/HudValues.h"
#include "view/RaceEnd.h"

class CClient;
class CServer;
class CSettings;
class ScoreStore;

class IGameControl {
public:
    static constexpr int kLastLevel = 6;

    virtual ~IGameControl() = default;

    // Single play. A world (if none exists), a fresh round and a level: number `number`,
    // or the one after the current one. False when it could not be loaded; the quit state
    // is then set.
    virtual bool StartLevel(int number) = 0;
    virtual bool StartNextLevel() = 0;
    // After the goal: the level's score saved, a fresh round, the next level. False after
    // the last level or when the next cannot be loaded.
    virtual bool ContinueAfterLevel() = 0;
    // Writes the scores; with addScore the completed level's held score is offered first.
    virtual bool Save(bool addScore) = 0;
    // The last save could not be written (the old progress stays): the menus say so until
    // a save succeeds again. A game that never saves never fails to.
    virtual bool LastSaveFailed() const { return false; }
    // Ends the world and forgets the level (number 0, no path): every way back to the
    // main menu, or out of the program from a menu, goes through here.
    virtual void EndToMainMenu() = 0;
    virtual CompletedLevel HoldCompletedLevel() = 0;
    // The running single-player level again from its start: a fresh round (score 0, three
    // lives), the level file read anew; the score of the attempt given up is not stored.
    // Nothing happens in a race or without a level (false); false with the quit state set
    // when the level cannot be loaded.
    virtual bool CanRestartLevel() const = 0;
    virtual bool RestartLevel() = 0;

    // Race. EnterRace creates the race world on the level the client received for
    // `round`; when it cannot be loaded the race is left as LeaveRace does, the failure
    // is remembered for the multiplayer menu, and it returns false.
    virtual bool EnterRace(int round) = 0;
    // The game on the server, the world, the client and a local server all go; the
    // screen becomes the multiplayer menu.
    virtual void LeaveRace() = 0;
    virtual bool RaceLevelFailed() const = 0;
    // Forgets the level failure and the race's end alike: the menu says each once.
    virtual void ForgetRaceLevelFailure() = 0;
    // How the last race or its lobby ended (NONE while one runs, or once forgotten); a
    // lost connection and the host's early end are told on the multiplayer menu, the
    // host's end over the statistics too.
    virtual ERaceEnd RaceEnd() const = 0;
    virtual void NoteRaceEnd(ERaceEnd end) = 0;
    // A race world exists: pausing it stops only the own picture, the others race on.
    virtual bool InRace() const = 0;
    // The race's ranking, refreshed as the display refreshes it; empty without a world.
    virtual std::vector<RankingRow> RaceRanking() = 0;

    // The network client, created on first use; ExistingClient never creates one.
    virtual CClient* GetClient() = 0;
    virtual CClient* ExistingClient() = 0;
    virtual void DeleteClient() = 0;
    // The local race server, created and started on first use; null when it cannot start.
    virtual CServer* GetServer() = 0;
    virtual void DeleteServer() = 0;
    virtual uint16_t GetRacePort() const = 0;

    virtual ScoreStore& Scores() = 0;

    // The player's settings (settings.cfg), kept at once on every change.
    virtual CSettings& Settings() = 0;
    // The options just changed take effect: sound on or off, the effects' volume, the
    // frame cap, full screen.
    virtual void ApplySettings() { }

    // A menu's sound (moving, choosing, going back, typing); a game without sound hears nothing.
    virtual void PlaySound(ESound /*sound*/) { }
};
