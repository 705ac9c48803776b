// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every single-player level flown from its start to its goal by a simple autopilot with
// the game's own flight model and level queries, frame by frame as the local player's
// controller runs them: take off, fly, refuel, land. Touching anything or an empty tank
// fails the flight, so a passing level is finishable by a careful pilot on its fuel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "level/LevelWorld.h"
#include "rules/TaxiFlight.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// Cruising heights: 0.3 above a top of 1, 2, 3 or 4, where the taxi also lands and takes items.
constexpr std::array<float, 4> kBands = {1.3f, 2.3f, 3.3f, 4.3f};

struct Waypoint {
    int x;
    int z;
    int band;
};

class Autopilot {
public:
    Autopilot(CLevelWorld& world, PlayerState& record, CTaxiFlight& taxi) : level(world), s(record), flight(taxi) { }

    // Nothing touched at the centre of column (x, z) at height y.
    bool Free(int x, int z, float y)
    {
        const auto key = std::make_tuple(x, z, static_cast<int>(std::lround(y * 100.0f)));
        const auto known = freeCache.find(key);
        if (known != freeCache.end()) {
            return known->second;
        }
        const PlayerState saved = s;
        s.positionX = static_cast<float>(x);
        s.positionZ = static_cast<float>(z);
        s.positionY = y;
        s.heading = 90.0f;
        flight.UpdateFootprint();
        level.UpdateColumn();
        ECollision kind = COLLISION_NONE;
        ECollision kind2 = COLLISION_NONE;
        int other = 0;
        const bool hit = level.CheckCollision(kind, kind2, other);
        s = saved;
        flight.UpdateFootprint();
        level.UpdateColumn();
        freeCache[key] = !hit;
        return !hit;
    }

    // Cheapest route over columns and cruising heights: each cell 1, a turn 4, a climb by
    // one band 8; cells beside walls cost a little more and those in a one-wide gap 3
    // more, as a careful pilot keeps away from walls.
    std::vector<Waypoint> Leg(const CellRef& from, const CellRef& to, float* total = nullptr)
    {
        const int fromBand = BandOf(level.GetCell(from.x, from.z, from.k)->top);
        const int toBand = BandOf(level.GetCell(to.x, to.z, to.k)->top);
        using Key = std::tuple<int, int, int, int>; // x, z, band, direction (4 = none)
        std::map<Key, float> cost;
        std::map<Key, Key> parent;
        using Item = std::pair<float, Key>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        const Key start{from.x, from.z, fromBand, 4};
        cost[start] = 0.0f;
        open.push({0.0f, start});
        const int dx[4] = {1, -1, 0, 0};
        const int dz[4] = {0, 0, 1, -1};
        while (!open.empty()) {
            const auto [c, key] = open.top();
            open.pop();
            if (c > cost[key]) {
                continue;
            }
            const auto [x, z, band, dir] = key;
            if (x == to.x && z == to.z && band == toBand) {
                std::vector<Waypoint> path;
                for (Key k = key;; k = parent[k]) {
                    path.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k)});
                    if (k == start) {
                        break;
                    }
                }
                std::reverse(path.begin(), path.end());
                if (total != nullptr) {
                    *total = c;
                }
                return path;
            }
            auto relax = [&](const Key& next, float step) {
                auto it = cost.find(next);
                if (it == cost.end() || c + step < it->second) {
                    cost[next] = c + step;
                    parent[next] = key;
                    open.push({c + step, next});
                }
            };
            for (int nb : {band - 1, band + 1}) {
                if (nb >= 0 && nb < static_cast<int>(kBands.size()) && Free(x, z, kBands[nb])) {
                    relax({x, z, nb, dir}, nb > band ? 8.0f : 1.0f);
                }
            }
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d];
                const int nz = z + dz[d];
                if (!Free(nx, nz, kBands[band])) {
                    continue;
                }
                int blocked = 0;
                for (int e = 0; e < 4; ++e) {
                    blocked += !Free(nx + dx[e], nz + dz[e], kBands[band]);
                }
                relax({nx, nz, band, d},
                      1.0f + (d != dir ? 4.0f : 0.0f) + (blocked >= 2 ? 3.0f : 0.0f) + 0.5f * blocked);
            }
        }
        return {};
    }

    // Start to goal by way of fuel items: the chain of stops whose longest leg is the
    // shortest, so the tank is never asked for more than it must.
    std::vector<Waypoint> Plan(const CellRef& start, const CellRef& goal, const std::vector<CellRef>& fuel)
    {
        std::vector<CellRef> points{start};
        points.insert(points.end(), fuel.begin(), fuel.end());
        const size_t n = points.size();
        auto legCost = [this](const CellRef& a, const CellRef& b) {
            float c = 0.0f;
            return Leg(a, b, &c).empty() ? 1e9f : c;
        };
        std::vector<float> toGoal(n);
        for (size_t i = 0; i < n; ++i) {
            toGoal[i] = legCost(points[i], goal);
        }
        std::vector<float> best(n, 1e9f);
        std::vector<size_t> prev(n, 0);
        std::vector<bool> done(n, false);
        best[0] = 0.0f;
        for (;;) {
            size_t i = n;
            for (size_t k = 0; k < n; ++k) {
                if (!done[k] && best[k] < 1e9f && (i == n || best[k] < best[i])) {
                    i = k;
                }
            }
            if (i == n) {
                break;
            }
            done[i] = true;
            for (size_t j = 1; j < n; ++j) {
                if (!done[j]) {
                    const float through = std::max(best[i], legCost(points[i], points[j]));
                    if (through < best[j]) {
                        best[j] = through;
                        prev[j] = i;
                    }
                }
            }
        }
        size_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            if (std::max(best[i], toGoal[i]) < std::max(best[last], toGoal[last])) {
                last = i;
            }
        }
        if (std::max(best[last], toGoal[last]) >= 1e9f) {
            return {};
        }
        std::vector<CellRef> stops{goal};
        for (size_t i = last; i != 0; i = prev[i]) {
            stops.push_back(points[i]);
        }
        std::reverse(stops.begin(), stops.end());
        std::vector<Waypoint> path;
        CellRef at = start;
        for (const CellRef& stop : stops) {
            const std::vector<Waypoint> leg = Leg(at, stop);
            path.insert(path.end(), leg.begin() + (path.empty() ? 0 : 1), leg.end());
            at = stop;
        }
        return Corners(path);
    }

    // The keys for this frame: hold the waypoint's height, then steer the velocity
    // towards the waypoint, slowing down as it comes near.
    TaxiKeys Steer(const std::vector<Waypoint>& route, size_t& next)
    {
        TaxiKeys keys;
        const Waypoint& w = route[next];
        const bool last = next + 1 == route.size();
        // the goal takes the taxi at most 0.3 above its top: settle a little lower
        const float ty = kBands[w.band] - (last ? 0.1f : 0.0f);
        const float ex = static_cast<float>(w.x) - s.positionX;
        const float ez = static_cast<float>(w.z) - s.positionZ;
        const float dist = std::hypot(ex, ez);
        const float speed = std::hypot(s.velocityX, s.velocityZ);
        if (!last && dist < 0.12f && speed < 0.006f && std::fabs(s.positionY - ty) < 0.08f) {
            ++next;
            return Steer(route, next);
        }
        keys.climb = s.positionY < ty - 0.04f;
        keys.descend = s.positionY > ty + 0.04f;
        // until the height is reached, only creep back to the column's centre
        const float cap = std::fabs(s.positionY - ty) > 0.1f ? 0.004f : 0.03f;
        const float want = std::min(cap, 0.012f * dist);
        const float wx = dist > 0.01f ? ex / dist * want : 0.0f;
        const float wz = dist > 0.01f ? ez / dist * want : 0.0f;
        const float cx = wx - s.velocityX;
        const float cz = wz - s.velocityZ;
        if (std::hypot(cx, cz) > 0.0025f) {
            // the nose points along (-cos h, sin h)
            const float wanted = std::atan2(cz, -cx) * 57.29578f;
            float diff = std::fmod(wanted - s.heading + 540.0f, 360.0f) - 180.0f;
            keys.left = diff > 3.0f;
            keys.right = diff < -3.0f;
            keys.forward = std::fabs(diff) < 12.0f;
        }
        return keys;
    }

    static int BandOf(int top) { return std::clamp(top - 1, 0, static_cast<int>(kBands.size()) - 1); }

private:
    // Only the points where the route turns or changes height, and its end.
    static std::vector<Waypoint> Corners(const std::vector<Waypoint>& path)
    {
        std::vector<Waypoint> out;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i == 0 || i + 1 == path.size()) {
                out.push_back(path[i]);
                continue;
            }
            const Waypoint& a = path[i - 1];
            const Waypoint& b = path[i];
            const Waypoint& c = path[i + 1];
            const bool straight =
                b.band == a.band && c.band == b.band && b.x - a.x == c.x - b.x && b.z - a.z == c.z - b.z;
            if (!straight) {
                out.push_back(b);
            }
        }
        return out;
    }

    CLevelWorld& level;
    PlayerState& s;
    CTaxiFlight& flight;
    std::map<std::tuple<int, int, int>, bool> freeCache;
};

struct FlightResult {
    bool landed = false;
    std::string failure;
    float seconds = 0.0f;
    float lowestFuel = 100.0f;
    int refuels = 0;
    int stars = 0;
};

// The local controller's frame (fuel, platform, collision, items, flight) with the
// autopilot's keys; the leg ends at `target` (a fuel item: over it; the goal: landed).
FlightResult Fly(const std::string& path, int startIndex = 0, float fuelRate = 1.5f)
{
    FlightResult result;
    CLevelWorld level;
    PlayerState s;
    CTaxiFlight flight(&s);
    flight.ResetFlight();
    flight.fuelRate = fuelRate;
    level.taxi = &s;
    level.startIndex = startIndex;
    if (!level.Load(path.c_str(), true)) {
        result.failure = "cannot load";
        return result;
    }
    flight.SetRotation(0.0f, 90.0f, 0.0f);
    Autopilot pilot(level, s, flight);
    std::vector<CellRef> fuel;
    for (int x = 0; x < static_cast<int>(level.grid.size()); ++x) {
        for (int z = 0; z < static_cast<int>(level.grid[x].size()); ++z) {
            for (int k = 0; k < static_cast<int>(level.grid[x][z].size()); ++k) {
                if (level.grid[x][z][k].type == CELL_FUEL) {
                    fuel.push_back({x, z, k});
                }
            }
        }
    }
    if (!level.goal) {
        result.failure = "no goal";
        return result;
    }
    const std::vector<Waypoint> route = pilot.Plan(level.startPositions[startIndex], *level.goal, fuel);
    if (route.empty()) {
        result.failure = "no route";
        return result;
    }
    size_t next = 0;
    for (int frame = 0; frame < 30 * 300; ++frame) {
        result.seconds = frame * kFrame;
        level.Update(CameraKeys{}, kFrame);
        flight.canClimb = flight.canDescend = true;
        result.lowestFuel = std::min(result.lowestFuel, s.fuel);
        if (s.fuel <= 0.0f) {
            result.failure = "out of fuel at " + std::to_string(s.positionX) + ", " + std::to_string(s.positionY) +
                             ", " + std::to_string(s.positionZ);
            return result;
        }
        if (level.IsOnLandingPlatform(s)) {
            if (level.IsAtGoal(s)) {
                result.landed = true;
                return result;
            }
            flight.TakeOff(true, kFrame);
        } else {
            ECollision kind = COLLISION_NONE;
            ECollision kind2 = COLLISION_NONE;
            int other = 0;
            if (level.CheckCollision(kind, kind2, other)) {
                result.failure = "touched something (kind " + std::to_string(kind) + ") at " +
                                 std::to_string(s.positionX) + ", " + std::to_string(s.positionY) + ", " +
                                 std::to_string(s.positionZ);
                return result;
            }
            if (level.TakeItem(CELL_FUEL)) {
                s.fuel = 100.0f;
                ++result.refuels;
            } else if (level.TakeItem(CELL_STAR)) {
                ++result.stars;
            }
            flight.Update(pilot.Steer(route, next), kFrame);
        }
        // drawing the taxi drops forward and climb requests not used by now
        s.thrustForward = s.thrustUp = false;
    }
    result.failure = "still flying after five minutes";
    return result;
}

class LevelFlight : public ::testing::TestWithParam<int> { };

TEST_P(LevelFlight, AutopilotLandsOnTheGoalWithoutTouchingAnythingOrRunningDry)
{
    const std::string path = "Data/Levels/taxi/taxi" + std::to_string(GetParam()) + ".txt";
    const FlightResult r = Fly(path);
    EXPECT_TRUE(r.landed) << r.failure << " after " << r.seconds << " s, lowest fuel " << r.lowestFuel;
    RecordProperty("seconds", std::to_string(r.seconds));
    RecordProperty("lowest_fuel", std::to_string(r.lowestFuel));
    std::printf("%s: landed %d after %.1f s, lowest fuel %.0f, %d refuels, %d stars\n", path.c_str(), r.landed,
                r.seconds, r.lowestFuel, r.refuels, r.stars);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFlight, ::testing::Range(1, 7));

// Race levels from the outermost and a middle start slot, with the race's lower fuel use.
// Any contact fails here, although a race only bounces the taxi off.
class RaceFlight : public ::testing::TestWithParam<std::tuple<int, int>> { };

TEST_P(RaceFlight, AutopilotReachesTheGoalFromItsStartSlot)
{
    const auto [number, slot] = GetParam();
    const std::string path = "Data/Levels/race/race" + std::to_string(number) + ".txt";
    const FlightResult r = Fly(path, slot, 0.15f);
    EXPECT_TRUE(r.landed) << r.failure << " after " << r.seconds << " s";
    std::printf("%s from slot %d: landed %d after %.1f s\n", path.c_str(), slot, r.landed, r.seconds);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RaceFlight, ::testing::Combine(::testing::Range(1, 5), ::testing::Values(0, 7, 15)));

} // namespace
