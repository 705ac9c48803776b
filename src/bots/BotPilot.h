// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bot's hands on the keys: the way to the goal planned through the level (CBotRoute),
// then, frame by frame, the keys a player would hold to follow it: turn the nose toward
// the change of velocity wanted, thrust while the nose points there, climb or descend to
// each waypoint's altitude, slow down in time for corners and stops (turning round takes
// more than a second), lift off the start platform, fetch fuel when the tank runs low, and
// come down on the goal, and hang back behind other taxis instead of ramming them (in a
// race every touch costs damage; two bots on one way would wreck each other). Skill sets
// the top speed, the room kept to walls, how often the situation is looked at and how
// long the bot sits on its start before it lifts off; the rules stay the rules.
//
//     CBotPilot pilot(2);                            // 0 (Anfaenger) to 3
//     pilot.BeginRound(world, taxi);
//     per frame: keys = pilot.Fly(world, taxi, traffic, frameTime); then the rules' step
//
// Threading: the thread that steps the bot.
#pragma once

#include <memory>
#include <vector>

#include "body/PlayerState.h"
#include "bots/BotRoute.h"
#include "level/LevelWorld.h"
#include "rules/TaxiFlight.h"

struct BotSkill {
    float topSpeed;     // columns per second on a long straight
    float margin;       // room kept to walls on either side of a straight line
    float reactionTime; // seconds between two looks at the situation
    float departDelay;  // seconds on the start before lifting off
};

// Another taxi that can touch the bot's (placed, no ghost, still in the round).
struct BotTraffic {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float velocityX = 0.0f; // columns per second
    float velocityZ = 0.0f;
    // Side by side, this taxi waits for the bot (ids decide, so that two bots never both wait).
    bool givesWay = false;
};

class CBotPilot {
public:
    static constexpr int kLowestSkill = 0;
    static constexpr int kHighestSkill = 3;
    // Below this the bot fetches fuel, if it can reach any.
    static constexpr float kLowFuel = 35.0f;

    // Skill levels out of range are taken as the nearest one.
    static BotSkill SkillOf(int level);

    explicit CBotPilot(int skillLevel);

    // A new round: the way from the taxi to the level's goal.
    void BeginRound(const CLevelWorld& level, const PlayerState& taxi);
    // The keys for this frame of frameTime seconds, with the other taxis as last heard.
    TaxiKeys Fly(const CLevelWorld& level, const PlayerState& taxi, const std::vector<BotTraffic>& traffic,
                 float frameTime);
    bool HasWay() const { return !way.empty(); }

private:
    void PlanToGoal(const CLevelWorld& level, const PlayerState& taxi);
    bool PlanToFuel(const CLevelWorld& level, const PlayerState& taxi);
    void TakeWay(const PlayerState& taxi);
    void CheckFuel(const CLevelWorld& level, const PlayerState& taxi);
    void Advance(const PlayerState& taxi);
    bool Arrived(const PlayerState& taxi) const;
    void Decide(const PlayerState& taxi, const std::vector<BotTraffic>& traffic);
    // The speed allowed toward (ux, uz) with the traffic ahead, or -1 when nothing is ahead.
    static float TrafficSpeed(const PlayerState& taxi, float ux, float uz, const std::vector<BotTraffic>& traffic);
    void CountWaiting(bool waiting, float frameTime);
    // Another taxi that goes first is close by, or coming this way.
    static bool HasRightOfWayNear(const PlayerState& taxi, const std::vector<BotTraffic>& traffic);
    void WatchProgress(const CLevelWorld& level, const PlayerState& taxi, float frameTime);
    // The speed from which the taxi can still turn round and slow to `end` within `distance`.
    static float SafeSpeed(float distance, float end);
    float CornerSpeed() const;
    TaxiKeys Keys(const PlayerState& taxi, float frameTime) const;

    BotSkill skill;
    std::unique_ptr<CBotRoute> route;
    std::vector<BotWaypoint> planned;
    std::vector<BotWaypoint> way;
    size_t next = 0;
    float fromX = 0.0f; // where the first leg of the way begins
    float fromZ = 0.0f;
    bool toFuel = false;
    CellRef fuelCell;

    // What the last look decided.
    bool wantThrust = false;
    float thrustHeading = 0.0f;
    float targetHeading = 0.0f;
    bool wantClimb = false;
    bool wantDescend = false;
    float sinceLook = 0.0f;

    float bestProgress = 0.0f;
    float stuckTime = 0.0f;
    float planWait = 0.0f;
    float fuelWait = 0.0f;
    // Hanging back is bounded: a taxi parked in the way, or two taxis nose to nose, must
    // not hold the bot for ever.
    bool waiting = false;
    float waitTime = 0.0f;
    float pushOnTime = 0.0f;
    float departWait = 0.0f;
};
