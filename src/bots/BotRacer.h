// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One computer driver in a race: its own copy of the round's level (items it takes are
// gone for it alone, as for every racer), the game's race rules on its own taxi, and the
// pilot that holds its keys. It flies exactly as a player's game would: the same flight
// model, contacts, damage, fuel, items, landing, explosion and ghost, reporting the won
// round and the end of its explosion as the rules' events.
//
//     CBotRacer bot(id, "BOT-1", skill, seed);
//     per round: bot.BeginRound(level, slot);          // level: the round's loaded world
//     per frame: events = bot.Frame(frameTime, others, listedOut);
//                send BlockOfRecord(bot.Taxi())
//
// Threading: the thread that steps the bot.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "body/RemoteTaxi.h"
#include "bots/BotPilot.h"
#include "level/LevelWorld.h"
#include "rules/RaceRules.h"
#include "rules/RuleEvents.h"

class CBotRacer {
public:
    CBotRacer(int32_t id, const char* name, int skill, uint32_t seed);
    CBotRacer(const CBotRacer&) = delete;
    CBotRacer& operator=(const CBotRacer&) = delete;

    // The round's level (its cells, starts and goal are copied) with the taxi on start
    // `slot`; a slot the level lacks wraps round as in the game. False without a start.
    bool BeginRound(const CLevelWorld& level, int slot);
    bool InRound() const { return inRound; }
    // One frame: the other racers as the server last heard them, and who is out.
    RuleEvents Frame(float frameTime, const RemoteTaxiMap& others, std::set<int32_t> listedOut);
    const PlayerState& Taxi() const { return rules.Local(); }
    int32_t Id() const { return rules.OwnId(); }

private:
    int Random();
    std::vector<BotTraffic> Traffic() const;

    std::array<char, 11> name{};
    std::minstd_rand generator;
    CLevelWorld world;
    CRaceRules rules;
    CBotPilot pilot;
    bool inRound = false;
};
