// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>

#include "body/FlightTuning.h"
#include "body/PlayerState.h"
#include "level/LevelWorld.h"
#include "level/TaxiProbe.h"

namespace {

// Collision answers change only where the taxi's height crosses a cell's bottom or top
// or lies half the taxi's height (0.1) from one, and cell heights are whole numbers, so
// between the heights n - 0.1, n and n + 0.1 the answer is the same at every altitude.
constexpr float kHalfHeight = TaxiSize::kHeight / 2.0f;
// The layers between them reach from just above the ground up to the flight band's top,
// or up to the highest start, from which a taxi can only come down.
constexpr int kLowestLayerFloor = 0;
constexpr int kHighestLayerTop = 5;
// Starts higher than this are judged unreachable rather than searched.
constexpr int kHighestStartSearched = 100;

// Thrust climbs while below 4.9 and descends while above 1.2; a frame at 30 frames per
// second overshoots by 1/80 of the altitude.
constexpr float kHighestReach = FlightTuning::kClimbLimit * (1.0f + 1.0f / FlightTuning::kClimbDivisor);
constexpr float kLowestReach = FlightTuning::kDescendLimit * (1.0f - 1.0f / FlightTuning::kClimbDivisor);

// After take-off the taxi hovers just above 0.3 over its platform.
constexpr float kTakeOffHeight = 0.305f;

constexpr size_t kMaxWarnings = 100;
// Bigger flight graphs are not searched (a level of 64 x 64 columns has 57 344 nodes).
constexpr size_t kMaxSearchNodes = 20'000'000;

// The flight graph of one level: nodes are (column, altitude layer); a node is free when
// a taxi hovering at the column centre touches nothing, an edge when the taxi can move
// between two nodes (sideways between neighbouring columns, or by thrust up or down).
class CFlightMap {
public:
    CFlightMap(const LevelGrid& levelGrid, int highestStartTop) : probe(levelGrid)
    {
        const int top = std::clamp(highestStartTop + 1, kHighestLayerTop, kHighestStartSearched + 1);
        boundaries.push_back(static_cast<float>(kLowestLayerFloor) + kHalfHeight);
        for (int n = kLowestLayerFloor + 1; n <= top; ++n) {
            for (float offset : {-kHalfHeight, 0.0f, kHalfHeight}) {
                boundaries.push_back(static_cast<float>(n) + offset);
            }
        }
        boundaries.pop_back();
        layers = static_cast<int>(boundaries.size()) - 1;
        for (const LevelSlice& slice : World().grid) {
            sliceOffset.push_back(columnCount);
            columnCount += slice.size();
        }
        nodeCount = columnCount * static_cast<size_t>(layers);
        if (nodeCount <= kMaxSearchNodes) {
            freeCache.assign(nodeCount, -1);
        }
    }

    bool TooLarge() const { return nodeCount > kMaxSearchNodes; }

    bool Reaches(const CellRef& start, const CellRef& goal)
    {
        const LevelCell* goalCell = World().GetCell(goal.x, goal.z, goal.k);
        const LevelCell* startCell = World().GetCell(start.x, start.z, start.k);
        if (goalCell == nullptr || startCell == nullptr || TooLarge()) {
            return false;
        }
        // Landing needs the taxi within 0.3 above the platform, clear of its floor: in the
        // layer just above the platform, low enough for the taxi to descend in it.
        const float landTop = static_cast<float>(goalCell->top);
        if (landTop + 0.3f < kLowestReach) {
            return false;
        }
        const int goalLayer = LayerOf(landTop + 0.5f);
        const int startLayer = TakeOffLayer(start, *startCell);
        if (goalLayer < 0 || startLayer < 0) {
            return false;
        }
        const size_t target = Node(goal.x, goal.z, goalLayer);
        if (target != fateTarget) {
            fate.assign(freeCache.size(), FATE_UNKNOWN);
            fateTarget = target;
        }
        const size_t first = Node(start.x, start.z, startLayer);
        if (fate[first] != FATE_UNKNOWN) {
            return fate[first] == FATE_REACHES;
        }
        std::vector<uint8_t> seen(freeCache.size(), 0);
        std::deque<size_t> queue;
        seen[first] = 1;
        queue.push_back(first);
        while (!queue.empty()) {
            const size_t node = queue.front();
            queue.pop_front();
            if (node == target || fate[node] == FATE_REACHES) {
                fate[first] = FATE_REACHES;
                return true;
            }
            ForEachMove(node, false, [&](size_t next, bool) {
                if (seen[next] || fate[next] == FATE_CUT_OFF) {
                    return;
                }
                seen[next] = 1;
                queue.push_back(next);
            });
        }
        // Everything this search saw was searched to the end without finding the goal.
        for (size_t node = 0; node < seen.size(); ++node) {
            if (seen[node]) {
                fate[node] = FATE_CUT_OFF;
            }
        }
        return false;
    }

    // Per column, slice by slice, the fewest columns crossed on the way from one of its
    // free altitudes to landing on the goal; -1 where the goal cannot be reached. Climbing
    // and descending cost nothing: the distance is what a racer still has to cover.
    std::vector<int> ColumnDistances(const CellRef& goal)
    {
        std::vector<int> result(columnCount, -1);
        const LevelCell* goalCell = World().GetCell(goal.x, goal.z, goal.k);
        if (goalCell == nullptr || TooLarge()) {
            return result;
        }
        const int goalLayer = LayerOf(static_cast<float>(goalCell->top) + 0.5f);
        if (goalLayer < 0 || !IsFree(goal.x, goal.z, goalLayer)) {
            return result;
        }
        // Backwards from the goal over the moves that lead to it: 0-1 breadth first, a
        // climb or descent at the front of the queue and a sideways step at its back.
        constexpr int kUnseen = -1;
        std::vector<int> steps(nodeCount, kUnseen);
        std::deque<size_t> queue;
        const size_t target = Node(goal.x, goal.z, goalLayer);
        steps[target] = 0;
        queue.push_back(target);
        while (!queue.empty()) {
            const size_t node = queue.front();
            queue.pop_front();
            ForEachMove(node, true, [&](size_t from, bool sideways) {
                const int cost = steps[node] + (sideways ? 1 : 0);
                if (steps[from] != kUnseen && steps[from] <= cost) {
                    return;
                }
                steps[from] = cost;
                if (sideways) {
                    queue.push_back(from);
                } else {
                    queue.push_front(from);
                }
            });
        }
        for (size_t node = 0; node < nodeCount; ++node) {
            int& column = result[node / static_cast<size_t>(layers)];
            if (steps[node] != kUnseen && (column < 0 || steps[node] < column)) {
                column = steps[node];
            }
        }
        return result;
    }

private:
    // Every move of the flight graph from a free node (backward: every move into it) to
    // another free node, handed to `visit` as (other node, sideways). Sideways moves go
    // both ways alike; thrust climbs only below its ceiling and descends only above its
    // floor, so backwards a climb comes from below and a descent from above.
    template <typename Visit>
    void ForEachMove(size_t node, bool backward, Visit visit)
    {
        int x = 0;
        int z = 0;
        int layer = 0;
        Unpack(node, x, z, layer);
        const auto offer = [&](int nx, int nz, int nl, bool sideways) {
            if (World().GetCell(nx, nz, 0) == nullptr || !IsFree(nx, nz, nl) ||
                (sideways && !CanCross(x, z, nx, nz, nl))) {
                return;
            }
            visit(Node(nx, nz, nl), sideways);
        };
        offer(x + 1, z, layer, true);
        offer(x - 1, z, layer, true);
        offer(x, z + 1, layer, true);
        offer(x, z - 1, layer, true);
        const bool climbsOut = layer + 1 < layers && boundaries[layer + 1] < kHighestReach;
        const bool descendsOut = layer > 0 && boundaries[layer] > kLowestReach;
        const bool climbsIn = layer > 0 && boundaries[layer] < kHighestReach;
        const bool descendsIn = layer + 1 < layers && boundaries[layer + 1] > kLowestReach;
        if (backward ? descendsIn : climbsOut) {
            offer(x, z, layer + 1, false);
        }
        if (backward ? climbsIn : descendsOut) {
            offer(x, z, layer - 1, false);
        }
    }

    float LayerMiddle(int layer) const { return (boundaries[layer] + boundaries[layer + 1]) / 2.0f; }

    int LayerOf(float y) const
    {
        for (int i = 0; i < layers; ++i) {
            if (y > boundaries[i] && y < boundaries[i + 1]) {
                return i;
            }
        }
        return -1;
    }

    size_t Node(int x, int z, int layer) const
    {
        return (sliceOffset[static_cast<size_t>(x)] + static_cast<size_t>(z)) * layers + static_cast<size_t>(layer);
    }

    void Unpack(size_t node, int& x, int& z, int& layer) const
    {
        layer = static_cast<int>(node % layers);
        const size_t column = node / layers;
        const auto slice = std::upper_bound(sliceOffset.begin(), sliceOffset.end(), column) - 1;
        x = static_cast<int>(slice - sliceOffset.begin());
        z = static_cast<int>(column - *slice);
    }

    const CLevelWorld& World() const { return probe.World(); }
    bool Touches(float x, float y, float z, float heading) { return probe.Touches(x, y, z, heading); }

    bool IsFree(int x, int z, int layer)
    {
        int8_t& cached = freeCache[Node(x, z, layer)];
        if (cached < 0) {
            cached = Touches(static_cast<float>(x), LayerMiddle(layer), static_cast<float>(z), 0.0f) ? 0 : 1;
        }
        return cached == 1;
    }

    // Flying straight from one column centre to the next, the footprint reaches into the
    // other column before the centre does and leaves the first one after it: one probe
    // in each of the two phases.
    bool CanCross(int x, int z, int nx, int nz, int layer)
    {
        const float y = LayerMiddle(layer);
        const float heading = nx != x ? 0.0f : 90.0f;
        for (float t : {0.3f, 0.7f}) {
            const float px = static_cast<float>(x) + t * static_cast<float>(nx - x);
            const float pz = static_cast<float>(z) + t * static_cast<float>(nz - z);
            if (Touches(px, y, pz, heading)) {
                return false;
            }
        }
        return true;
    }

    // The layer in which the taxi flies off after lifting from its start platform, or -1.
    int TakeOffLayer(const CellRef& start, const LevelCell& cell)
    {
        const float lift = static_cast<float>(cell.top) + kTakeOffHeight;
        const int layer = LayerOf(lift);
        return layer >= 0 && IsFree(start.x, start.z, layer) ? layer : -1;
    }

    CTaxiProbe probe;
    std::vector<float> boundaries;
    int layers = 0;
    std::vector<size_t> sliceOffset;
    size_t columnCount = 0;
    size_t nodeCount = 0;
    std::vector<int8_t> freeCache;
    // What earlier searches for the same goal learnt, so that a level with hundreds of
    // starts costs about one search: a failed search saw only nodes that cannot reach the
    // goal, and a start that reached it makes every search that meets it succeed.
    enum EFate : uint8_t { FATE_UNKNOWN, FATE_CUT_OFF, FATE_REACHES };
    std::vector<EFate> fate;
    size_t fateTarget = SIZE_MAX;
};

int HighestTop(const LevelGrid& grid, const std::vector<CellRef>& starts)
{
    int highest = 0;
    for (const CellRef& s : starts) {
        if (s.x >= 0 && s.z >= 0 && s.k >= 0 && static_cast<size_t>(s.x) < grid.size() &&
            static_cast<size_t>(s.z) < grid[s.x].size() && static_cast<size_t>(s.k) < grid[s.x][s.z].size()) {
            highest = std::max(highest, grid[s.x][s.z][s.k].top);
        }
    }
    return highest;
}

std::string Ref(const CellRef& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", r.x, r.z, r.k);
    return text;
}

std::string Shorten(const std::string& text)
{
    constexpr size_t kShown = 60;
    return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

void AddWarning(LevelCheckResult& result, size_t& dropped, const std::string& warning)
{
    if (result.warnings.size() < kMaxWarnings) {
        result.warnings.push_back(warning);
    } else {
        ++dropped;
    }
}

void CheckHeightOrder(const LevelGrid& grid, LevelCheckResult& result, size_t& dropped)
{
    char text[320];
    for (size_t x = 0; x < grid.size(); ++x) {
        for (size_t z = 0; z < grid[x].size(); ++z) {
            const LevelColumn& column = grid[x][z];
            for (size_t k = 0; k < column.size(); ++k) {
                const LevelCell& c = column[k];
                if (c.bottom > c.top) {
                    std::snprintf(text, sizeof text, "column (%zu, %zu): cell %zu has its bottom %d above its top %d",
                                  x, z, k, c.bottom, c.top);
                    AddWarning(result, dropped, text);
                }
                if (k > 0 && c.bottom < column[k - 1].top) {
                    std::snprintf(text, sizeof text,
                                  "column (%zu, %zu): cell %zu (%d to %d) starts below the top of cell %zu (%d to %d); "
                                  "cells must go up in height order",
                                  x, z, k, c.bottom, c.top, k - 1, column[k - 1].bottom, column[k - 1].top);
                    AddWarning(result, dropped, text);
                }
            }
        }
    }
}

void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Pass well-formed UTF-8 through; anything else becomes U+FFFD.
            const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
            bool valid = length > 0 && c < 0xF5 && i + length <= text.size();
            for (size_t j = 1; valid && j < length; ++j) {
                valid = (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80;
            }
            if (valid && length == 3) {
                const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
                valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
            } else if (valid && length == 4) {
                const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
                valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
            }
            if (valid) {
                out.append(text, i, length);
                i += length - 1;
            } else {
                out += "\\ufffd";
            }
        }
    }
    out += '"';
}

void AppendRefArray(std::string& out, const CellRef& r)
{
    out += '[' + std::to_string(r.x) + ", " + std::to_string(r.z) + ", " + std::to_string(r.k) + ']';
}

} // namespace

bool CanFlyToGoal(const LevelGrid& grid, const CellRef& start, const CellRef& goal)
{
    CFlightMap map(grid, HighestTop(grid, {start}));
    return map.Reaches(start, goal);
}

std::vector<int> FlightDistancesToGoal(const LevelGrid& grid, const CellRef& goal)
{
    CFlightMap map(grid, 0);
    return map.ColumnDistances(goal);
}

LevelCheckResult CheckLevel(const LevelFile& level, const std::vector<LevelReadNote>& notes)
{
    LevelCheckResult result;
    size_t dropped = 0;
    result.slices = static_cast<int>(level.grid.size());
    for (const LevelSlice& slice : level.grid) {
        result.columns.push_back(static_cast<int>(slice.size()));
        for (const LevelColumn& column : slice) {
            result.cells += static_cast<int>(column.size());
            for (const LevelCell& cell : column) {
                result.fuel += cell.type == CELL_FUEL ? 1 : 0;
                result.stars += cell.type == CELL_STAR ? 1 : 0;
            }
        }
    }
    result.starts = level.startPositions;
    if (!level.goals.empty()) {
        result.goal = level.goals.back();
    }

    for (const LevelReadNote& note : notes) {
        if (note.kind == NOTE_TOKEN_MISMATCH) {
            AddWarning(result, dropped,
                       "line " + std::to_string(note.line) + ": token \"" + Shorten(note.text) +
                           "\" does not match the cell pattern \"(%d, %d, %d, %d)\"");
        } else {
            AddWarning(result, dropped,
                       "line " + std::to_string(note.line) + ": row \"" + Shorten(note.text) +
                           "\" after the last \"}\" is dropped");
        }
    }
    if (level.startPositions.empty()) {
        AddWarning(result, dropped, "no start cell (type 1)");
    }
    if (level.goals.empty()) {
        AddWarning(result, dropped, "no goal cell (type 2)");
    } else if (level.goals.size() > 1) {
        AddWarning(result, dropped,
                   std::to_string(level.goals.size()) + " goal cells (type 2); only the last, " +
                       Ref(level.goals.back()) + ", is the goal");
    }
    CheckHeightOrder(level.grid, result, dropped);

    if (result.goal && !result.starts.empty()) {
        CFlightMap map(level.grid, HighestTop(level.grid, level.startPositions));
        result.reachable = !map.TooLarge();
        if (map.TooLarge()) {
            AddWarning(result, dropped, "the level is too large to search for a flight path");
        }
        for (const CellRef& start : result.starts) {
            if (map.TooLarge()) {
                break;
            }
            if (!map.Reaches(start, *result.goal)) {
                result.reachable = false;
                AddWarning(result, dropped, "the goal cannot be reached by flying from the start " + Ref(start));
            }
        }
    }
    if (dropped > 0) {
        result.warnings.push_back("... and " + std::to_string(dropped) + " more warnings");
    }
    result.ok = !result.starts.empty() && result.goal.has_value();
    return result;
}

LevelCheckResult CheckLevelFile(const std::string& path)
{
    LevelFile level;
    std::vector<LevelReadNote> notes;
    const ELevelRead read = ReadLevelFile(path.c_str(), level, &notes);
    LevelCheckResult result;
    if (read == LEVEL_READ_OK) {
        result = CheckLevel(level, notes);
    } else {
        result.warnings.push_back(read == LEVEL_READ_CANNOT_OPEN ? "cannot open the file" : "reading the file failed");
    }
    result.file = path;
    return result;
}

std::string LevelCheckJson(const LevelCheckResult& r)
{
    std::string out = "{\"file\": ";
    AppendJsonString(out, r.file);
    out += ", \"ok\": ";
    out += r.ok ? "true" : "false";
    out += ", \"slices\": " + std::to_string(r.slices) + ", \"columns\": [";
    for (size_t i = 0; i < r.columns.size(); ++i) {
        out += (i > 0 ? ", " : "") + std::to_string(r.columns[i]);
    }
    out += "], \"cells\": " + std::to_string(r.cells) + ", \"starts\": [";
    for (size_t i = 0; i < r.starts.size(); ++i) {
        out += i > 0 ? ", " : "";
        AppendRefArray(out, r.starts[i]);
    }
    out += "], \"goal\": ";
    if (r.goal) {
        AppendRefArray(out, *r.goal);
    } else {
        out += "null";
    }
    out += ", \"fuel\": " + std::to_string(r.fuel) + ", \"stars\": " + std::to_string(r.stars) + ", \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); ++i) {
        out += i > 0 ? ", " : "";
        AppendJsonString(out, r.warnings[i]);
    }
    out += "], \"reachable\": ";
    out += r.reachable ? "true" : "false";
    out += '}';
    return out;
}

std::string LevelCheckText(const LevelCheckResult& r)
{
    std::string out = r.file + ": " + (r.ok ? "ok" : "NOT OK") + "\n";
    out += "  " + std::to_string(r.slices) + " slices, columns per slice:";
    for (int count : r.columns) {
        out += ' ' + std::to_string(count);
    }
    out += ", " + std::to_string(r.cells) + " cells\n";
    out += "  starts (" + std::to_string(r.starts.size()) + "):";
    for (const CellRef& start : r.starts) {
        out += ' ' + Ref(start);
    }
    out += "\n  goal: " + (r.goal ? Ref(*r.goal) : std::string("none")) + "\n";
    out += "  fuel items: " + std::to_string(r.fuel) + ", stars: " + std::to_string(r.stars) + "\n";
    out += std::string("  goal reachable from every start: ") + (r.reachable ? "yes" : "no") + "\n";
    for (const std::string& warning : r.warnings) {
        out += "  warning: " + warning + "\n";
    }
    return out;
}
