// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RacePlaces.h"

#include <tuple>

#include "core/Language.h"
#include "level/LevelCheck.h"
#include "level/LevelWorld.h"

namespace {

// Smaller is further ahead: the winner, then flying racers by distance (unknown after the
// known ones), then those out.
std::tuple<int, int> RankKey(const PlaceRacer& racer, int distance)
{
    // The tuples compare element by element, so the first value picks the group and the distance
    // only orders racers who are still flying.
    if (racer.won) {
        return {0, 0};
    }
    if (racer.out) {
        return {3, 0};
    }
    if (distance == CRacePlaces::kUnknown) {
        return {2, 0};
    }
    return {1, distance};
}

} // namespace

void CRacePlaces::Prepare(const LevelGrid& grid, const std::optional<CellRef>& goal)
{
    // The grid is flattened slice by slice. Slices of sizes 3 and 4 give offsets 0 and 3 and 7
    // columns, and column (cx, cz) sits at sliceOffset[cx] + cz.
    sliceOffset.clear();
    sliceSize.clear();
    size_t columns = 0;
    for (const LevelSlice& slice : grid) {
        sliceOffset.push_back(columns);
        sliceSize.push_back(slice.size());
        columns += slice.size();
    }
    distances = goal ? FlightDistancesToGoal(grid, *goal) : std::vector<int>(columns, kUnknown);
    // A distance list whose length is not the column count becomes all kUnknown, so the index in
    // DistanceAt stays inside distances.
    if (distances.size() != columns) {
        distances.assign(columns, kUnknown);
    }
    ++builds;
}

int CRacePlaces::DistanceAt(float x, float z) const
{
    const int cx = CLevelWorld::ColumnOf(x);
    const int cz = CLevelWorld::ColumnOf(z);
    // cz is checked against the size of its own slice, since slices may differ in length.
    if (cx < 0 || cz < 0 || static_cast<size_t>(cx) >= sliceOffset.size() ||
        static_cast<size_t>(cz) >= sliceSize[static_cast<size_t>(cx)]) {
        return kUnknown;
    }
    return distances[sliceOffset[static_cast<size_t>(cx)] + static_cast<size_t>(cz)];
}

int CRacePlaces::PlaceOf(std::span<const PlaceRacer> racers, int32_t id) const
{
    const PlaceRacer* own = nullptr;
    // There is no break, so if an id appears twice, the last match is the one judged.
    for (const PlaceRacer& racer : racers) {
        if (racer.id == id) {
            own = &racer;
        }
    }
    if (own == nullptr) {
        return 0;
    }
    const auto ownKey = RankKey(*own, DistanceAt(own->x, own->z));
    int ahead = 0;
    for (const PlaceRacer& racer : racers) {
        // Only strictly smaller keys count. Two racers who are both 5 columns from the goal, with
        // nobody nearer, both get place 1.
        if (&racer != own && RankKey(racer, DistanceAt(racer.x, racer.z)) < ownKey) {
            ++ahead;
        }
    }
    return ahead + 1;
}

namespace hud {

std::string PlaceText(int place, int count)
{
    if (place <= 0 || count <= 0) {
        return {};
    }
    char text[48];
    std::snprintf(text, sizeof text, _("Platz %d/%d"), place, count);
    return text;
}

} // namespace hud
