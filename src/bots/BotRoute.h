// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bot's way through a level: a search over the level's columns and the altitudes a taxi
// can hold (one every whole unit, half a unit above each possible floor), tested with the
// game's own collision queries on a probe taxi, like the level checker's search. The path
// found is pulled straight wherever a taxi can fly the straight line with room to spare on
// both sides, and handed out as waypoints.
//
//     CBotRoute route(level.grid);
//     std::vector<BotWaypoint> way;
//     if (route.Plan(from, {goal}, BOT_TARGET_LAND, 0.1f, way)) { ...fly way... }
//
// Threading: one thread at a time; the route owns its probe world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/LevelTypes.h"
#include "level/TaxiProbe.h"

enum EBotTarget : uint8_t {
    BOT_TARGET_LAND, // land on the cell (the goal)
    BOT_TARGET_SKIM, // pass low over the cell (a fuel item)
};

enum EBotWaypoint : uint8_t {
    WAYPOINT_PASS,  // fly through on the way to the next one
    WAYPOINT_HOVER, // stop over it: the altitude changes here
    WAYPOINT_LAND,  // the last one: stop and come down onto the platform
    WAYPOINT_SKIM,  // the last one: come down low over the cell's item
};

struct BotWaypoint {
    float x = 0.0f;
    float z = 0.0f;
    float y = 0.0f; // altitude to hold on the way here and on arrival
    EBotWaypoint kind = WAYPOINT_PASS;
};

class CBotRoute {
public:
    // Bigger flight graphs are not searched: the bot stays where it is.
    static constexpr size_t kMaxNodes = 4'000'000;

    explicit CBotRoute(const LevelGrid& grid);

    // Waypoints from the position to the nearest of the targets; false when none can be
    // reached. `margin` is the room kept to walls on either side of a straight line.
    bool Plan(float x, float y, float z, const std::vector<CellRef>& targets, EBotTarget kind, float margin,
              std::vector<BotWaypoint>& out);
    // The target the last successful Plan reached.
    const CellRef& Reached() const { return reached; }

    static float AltitudeOf(int layer) { return static_cast<float>(layer) + 0.5f; }

private:
    struct Node {
        int x;
        int z;
        int layer;
    };

    bool InGrid(int x, int z) const;
    size_t Index(int x, int z, int layer) const;
    Node Unpack(size_t index) const;
    bool IsFree(int x, int z, int layer);
    bool CanCross(const Node& from, const Node& to);
    // Whether the straight line at one altitude is clear, with `margin` to either side.
    bool LineClear(const Node& from, const Node& to, float margin);
    int StartLayer(int x, int z, float y);
    bool Search(const Node& start, const std::vector<CellRef>& targets, std::vector<Node>& path);
    void Straighten(const std::vector<Node>& path, EBotTarget kind, float margin, std::vector<BotWaypoint>& out);

    CTaxiProbe probe;
    std::vector<size_t> sliceOffset;
    size_t columnCount = 0;
    int layers = 0;
    std::vector<int8_t> freeCache; // per node: -1 untested, 0 blocked, 1 free
    CellRef reached;
};
