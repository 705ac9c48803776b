// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's bot thread: about 30 times a second it looks at every listed game that has
// bots, loads each new round's level, and flies every bot of a running round one frame
// with the game's own race rules (CBotRacer). It sends their blocks, wins and deaths
// through the same game operations as players' requests, so on the wire a bot is a player.
// A bot waits on its start until the round's start time has passed, as a player's game does.
//
//     CBotDriver bots(registry, skill);
//     bots.Start(); ... bots.Stop();       // or, in a test without the thread: bots.Step(dt)
//
// Threading: Run() and Step() on one thread at a time (the bot thread, or a test's). It
// takes the registry's lock only to copy the game list and each game's lock only inside
// that game's operations, one at a time, never while flying: connection handlers wait for
// it no longer than for one another.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "net/BaseThread.h"
#include "net/server/GameSession.h"

class CGameRegistry;
class CBotGame;

class CBotDriver : public BaseThread {
public:
    static constexpr int kFrameMs = 33;
    // A late frame flies at most this long (seconds).
    static constexpr float kLongestFrame = 0.1f;
    // The bot thread's scheduling niceness, below the connection handlers'.
    static constexpr int kNiceness = 10;

    CBotDriver(CGameRegistry& registry, int skill);
    ~CBotDriver() override;

    // One frame of frameTime seconds for every bot of every listed game.
    void Step(float frameTime);

protected:
    int Run() override;
    void OnStopRequested() override;

private:
    CGameRegistry& registry;
    const int skill;
    std::map<const CGameSession*, std::unique_ptr<CBotGame>> games;
    std::mutex wakeMutex;
    std::condition_variable wake;
};
