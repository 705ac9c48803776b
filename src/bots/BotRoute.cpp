// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bots/BotRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "bots/BotSteer.h"

namespace {

// Altitudes searched reach at least this high, and up to one layer above the highest cell.
constexpr int kLowestLayerCount = 5;
// Upper bound on the layer count however tall the level's cells are.
constexpr int kMostLayers = 101;
// Search costs: climbing a unit takes longer than crossing a column.
constexpr uint32_t kSidewaysCost = 10;
constexpr uint32_t kVerticalCost = 15;
// Samples along a straight line, in world units.
constexpr float kLineStep = 0.1f;

// Counts layers from the highest cell top in any column: a highest top of 7 gives 9 layers (0 to
// 8); an empty grid or low cells still give 5.
int LayerCount(const LevelGrid& grid)
{
    int highest = 0;
    for (const LevelSlice& slice : grid) {
        for (const LevelColumn& column : slice) {
            for (const LevelCell& cell : column) {
                highest = std::max(highest, cell.top);
            }
        }
    }
    return std::clamp(highest + 2, kLowestLayerCount, kMostLayers);
}

} // namespace

// Builds the node numbering and, when columns times layers fits kMaxNodes, an unprobed cache; that
// cache's size also sizes each search, so a level over the limit keeps an empty cache and every
// Plan fails.
CBotRoute::CBotRoute(const LevelGrid& grid) : probe(grid)
{
    layers = LayerCount(grid);
    for (const LevelSlice& slice : grid) {
        // Slices may hold different numbers of columns, so each records where its columns start:
        // sizes 3 and 5 give offsets 0 and 3 and 8 columns.
        sliceOffset.push_back(columnCount);
        columnCount += slice.size();
    }
    const size_t nodes = columnCount * static_cast<size_t>(layers);
    if (nodes <= kMaxNodes) {
        freeCache.assign(nodes, -1);
    }
}

// A column counts as part of the grid only when the level returns a cell at index 0 there.
bool CBotRoute::InGrid(int x, int z) const
{
    return probe.World().GetCell(x, z, 0) != nullptr;
}

// Nodes of one column are consecutive, columns ordered slice by slice: with offsets {0, 3} and 9
// layers, x 1, z 2, layer 4 gives (3 + 2) * 9 + 4 = 49.
size_t CBotRoute::Index(int x, int z, int layer) const
{
    return (sliceOffset[static_cast<size_t>(x)] + static_cast<size_t>(z)) * static_cast<size_t>(layers) +
           static_cast<size_t>(layer);
}

// Inverse of Index: 49 gives column 5, the last offset not above 5 is 3 at slice 1, so x 1, z 2
// and layer 49 % 9 = 4.
CBotRoute::Node CBotRoute::Unpack(size_t index) const
{
    const size_t column = index / static_cast<size_t>(layers);
    // Upper bound minus one picks the last slice starting at or before the column, which passes
    // over empty slices sharing its offset.
    const auto slice = std::upper_bound(sliceOffset.begin(), sliceOffset.end(), column) - 1;
    return Node{static_cast<int>(slice - sliceOffset.begin()), static_cast<int>(column - *slice),
                static_cast<int>(index % static_cast<size_t>(layers))};
}

// Bounds are checked before the cache is touched, so neighbours off the grid or outside the layers
// are simply not free.
bool CBotRoute::IsFree(int x, int z, int layer)
{
    if (!InGrid(x, z) || layer < 0 || layer >= layers) {
        return false;
    }
    // Cache values: -1 not yet probed, 0 blocked, 1 free; each node is probed at most once per
    // route, at its column centre with heading 0.
    int8_t& cached = freeCache[Index(x, z, layer)];
    if (cached < 0) {
        cached = probe.Touches(static_cast<float>(x), AltitudeOf(layer), static_cast<float>(z), 0.0f) ? 0 : 1;
    }
    return cached == 1;
}

// Flying from one column centre to the next, the footprint reaches into the other column
// before the centre does and leaves the first one after it: one probe in each phase.
bool CBotRoute::CanCross(const Node& from, const Node& to)
{
    // The footprint's long side lies along the move: heading 0 for a step in x, 90 for a step in
    // z; both probes stay at the starting layer's altitude.
    const float heading = to.x != from.x ? 0.0f : 90.0f;
    for (const float t : {0.3f, 0.7f}) {
        const float px = static_cast<float>(from.x) + t * static_cast<float>(to.x - from.x);
        const float pz = static_cast<float>(from.z) + t * static_cast<float>(to.z - from.z);
        if (probe.Touches(px, AltitudeOf(from.layer), pz, heading)) {
            return false;
        }
    }
    return true;
}

// Probes points at most kLineStep apart, both ends included, on the line and margin to either
// side, with the footprint turned along the line and at the first node's altitude.
bool CBotRoute::LineClear(const Node& from, const Node& to, float margin)
{
    const float dx = static_cast<float>(to.x - from.x);
    const float dz = static_cast<float>(to.z - from.z);
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length == 0.0f) {
        return true;
    }
    const float heading = HeadingOf(dx, dz);
    // Across the line, for the room on either side.
    const float sideX = -dz / length;
    const float sideZ = dx / length;
    const int samples = static_cast<int>(std::ceil(length / kLineStep));
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        for (const float side : {0.0f, margin, -margin}) {
            const float px = static_cast<float>(from.x) + t * dx + side * sideX;
            const float pz = static_cast<float>(from.z) + t * dz + side * sideZ;
            if (probe.Touches(px, AltitudeOf(from.layer), pz, heading)) {
                return false;
            }
        }
    }
    return true;
}

// The layer of the altitude, or the nearest free one of the column.
int CBotRoute::StartLayer(int x, int z, float y)
{
    // An altitude of 3.7 starts at layer 3; altitudes outside the layers clamp to the bottom or
    // top one.
    int layer = std::clamp(static_cast<int>(std::floor(y)), 0, layers - 1);
    if (AltitudeOf(layer) > y && AltitudeOf(layer) >= FlightTuning::kClimbLimit && layer > 0) {
        --layer; // thrust cannot climb that high: come down instead
    }
    // Tries the layer itself, then one below and one above, then two, lower first at each
    // distance; -1 when no layer of the column is free.
    for (int offset = 0; offset < layers; ++offset) {
        for (const int candidate : {layer - offset, layer + offset}) {
            if (IsFree(x, z, candidate)) {
                return candidate;
            }
        }
    }
    return -1;
}

// Cheapest-first search over free nodes; the first target taken off the queue is the cheapest to
// reach, and its path, start first, is appended to path. False once every reachable node is spent
// without a target.
bool CBotRoute::Search(const Node& start, const std::vector<CellRef>& targets, std::vector<Node>& path)
{
    // A target is the node on its cell's top, and counts only when that node is within the layers
    // and free.
    std::vector<uint8_t> isTarget(freeCache.size(), 0);
    for (const CellRef& t : targets) {
        const LevelCell* cell = probe.World().GetCell(t.x, t.z, t.k);
        if (cell != nullptr && cell->top >= 0 && cell->top < layers && IsFree(t.x, t.z, cell->top)) {
            isTarget[Index(t.x, t.z, cell->top)] = 1;
        }
    }
    constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();
    constexpr size_t kNoParent = std::numeric_limits<size_t>::max();
    std::vector<uint32_t> cost(freeCache.size(), kUnseen);
    std::vector<size_t> parent(freeCache.size(), kNoParent);
    using Entry = std::pair<uint32_t, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const size_t first = Index(start.x, start.z, start.layer);
    cost[first] = 0;
    open.push({0, first});
    while (!open.empty()) {
        const uint32_t c = open.top().first;
        const size_t index = open.top().second;
        open.pop();
        // Costs only fall, so an entry whose cost no longer matches was pushed before a cheaper
        // one and is dropped.
        if (c != cost[index]) {
            continue;
        }
        if (isTarget[index]) {
            // Only the start has no parent, so the walk back ends there; a start that is itself a
            // target yields a one-node path.
            for (size_t at = index; at != kNoParent; at = parent[at]) {
                path.push_back(Unpack(at));
            }
            std::reverse(path.begin(), path.end());
            return true;
        }
        const Node n = Unpack(index);
        // A sideways step must also pass CanCross from n; up and down steps need only the next
        // node free.
        const auto visit = [&](const Node& next, uint32_t step, bool sideways) {
            if (!IsFree(next.x, next.z, next.layer) || (sideways && !CanCross(n, next))) {
                return;
            }
            const size_t to = Index(next.x, next.z, next.layer);
            if (c + step < cost[to]) {
                cost[to] = c + step;
                parent[to] = index;
                open.push({c + step, to});
            }
        };
        visit({n.x + 1, n.z, n.layer}, kSidewaysCost, true);
        visit({n.x - 1, n.z, n.layer}, kSidewaysCost, true);
        visit({n.x, n.z + 1, n.layer}, kSidewaysCost, true);
        visit({n.x, n.z - 1, n.layer}, kSidewaysCost, true);
        // Thrust climbs only below its ceiling and descends only above its floor.
        if (AltitudeOf(n.layer + 1) < FlightTuning::kClimbLimit) {
            visit({n.x, n.z, n.layer + 1}, kVerticalCost, false);
        }
        if (AltitudeOf(n.layer - 1) > FlightTuning::kDescendLimit) {
            visit({n.x, n.z, n.layer - 1}, kVerticalCost, false);
        }
    }
    return false;
}

// Turns nodes into waypoints: each vertical step is bracketed by HOVER points, each run at one
// altitude is cut to the nodes where the line of sight breaks, and the last node lands or skims by
// kind.
void CBotRoute::Straighten(const std::vector<Node>& path, EBotTarget kind, float margin, std::vector<BotWaypoint>& out)
{
    const auto point = [](const Node& n, EBotWaypoint type) {
        return BotWaypoint{static_cast<float>(n.x), static_cast<float>(n.z), AltitudeOf(n.layer), type};
    };
    size_t a = 0;
    while (a < path.size()) {
        // One run of nodes at one altitude: [a, b].
        size_t b = a;
        while (b + 1 < path.size() && path[b + 1].layer == path[a].layer) {
            ++b;
        }
        if (a > 0) {
            out.push_back(point(path[a], WAYPOINT_HOVER)); // the climb or descent ends here
        }
        // From k, reaches as far as a clear line from k allows; the node before the first blocked
        // line becomes a PASS and the next reach starts there. Example: (0,0) to (3,0) clear,
        // (0,0) to (3,1) blocked gives PASS (3,0); then (3,0) to the run's end (3,2) is clear, and
        // the run's end is never a PASS.
        for (size_t k = a; k < b;) {
            size_t j = k + 1;
            while (j < b && LineClear(path[k], path[j + 1], margin)) {
                ++j;
            }
            if (j < b) {
                out.push_back(point(path[j], WAYPOINT_PASS));
            }
            k = j;
        }
        // The path's last node is the target reached.
        if (b + 1 == path.size()) {
            out.push_back(point(path[b], kind == BOT_TARGET_LAND ? WAYPOINT_LAND : WAYPOINT_SKIM));
        } else if (b > a || a == 0) {
            out.push_back(point(path[b], WAYPOINT_HOVER)); // the climb or descent starts here
        }
        a = b + 1;
    }
}

// Out is cleared first and stays empty on failure: no cache, the position's column off the grid,
// no free layer there, or no target reachable.
bool CBotRoute::Plan(float x, float y, float z, const std::vector<CellRef>& targets, EBotTarget kind, float margin,
                     std::vector<BotWaypoint>& out)
{
    out.clear();
    const int cx = CLevelWorld::ColumnOf(x);
    const int cz = CLevelWorld::ColumnOf(z);
    if (freeCache.empty() || !InGrid(cx, cz)) {
        return false;
    }
    const int layer = StartLayer(cx, cz, y);
    std::vector<Node> path;
    if (layer < 0 || !Search(Node{cx, cz, layer}, targets, path)) {
        return false;
    }
    // Search ends on a node it marked as some target's top, so the first target listed with that
    // column and top is kept as reached.
    const Node& last = path.back();
    for (const CellRef& t : targets) {
        const LevelCell* cell = probe.World().GetCell(t.x, t.z, t.k);
        if (t.x == last.x && t.z == last.z && cell != nullptr && cell->top == last.layer) {
            reached = t;
            break;
        }
    }
    Straighten(path, kind, margin, out);
    return true;
}
