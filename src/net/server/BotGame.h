// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bots of one game on the bot thread: the round's level as loaded once, a racer per
// bot, and the racers' view of everyone else, composed from the blocks the game holds.
// Threading: the bot thread only (CBotDriver); the game's operations take its own lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "body/RemoteTaxi.h"
#include "bots/BotRacer.h"
#include "level/LevelWorld.h"
#include "net/server/GameSession.h"

class CServerContext;

class CBotGame {
public:
    CBotGame(std::shared_ptr<CGameSession> game, const CServerContext& context, int skill);

    // One frame for every bot of the game.
    void Step(float frameTime);

private:
    void BeginRound(const CGameSession::BotView& view);
    void Compose(const CGameSession::BotView& view);
    // False when the frame ended the round.
    bool FlyBot(const CGameSession::RacerView& racer, CBotRacer& bot, bool begun, float frameTime);

    std::shared_ptr<CGameSession> game;
    const CServerContext& context;
    const int skill;
    uint32_t roundSerial = 0;
    CLevelWorld level;
    std::map<uint16_t, std::unique_ptr<CBotRacer>> bots;
    // Every racer as the game last heard it, and the block it was composed from.
    struct Composed {
        PlayerStateBlock block;
        RemoteTaxi taxi;
    };
    std::map<uint16_t, Composed> racers;
    std::set<int32_t> out;
};
