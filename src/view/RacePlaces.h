// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The live place of each racer in the round, from how far each still has to fly to the
// goal. The flight distances of a level's columns are worked out once, when the level is
// prepared; each frame only looks up the column under each racer.
//
//     places.Prepare(level.grid, level.goal);      // when a race level has been loaded
//     per frame: place = places.PlaceOf(racers, ownId);   hud::PlaceText(place, racers.size())
//
// Order: a racer who has won the round first; then those still flying, nearest to the goal
// first, with those over a column without a known way to the goal (outside the grid, cut
// off) after them; ghosts and wrecks last. Racers equally placed share the better place.
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "level/LevelTypes.h"

// One racer as its place is judged.
struct PlaceRacer {
    int32_t id = 0;
    float x = 0.0f; // where the taxi is
    float z = 0.0f;
    bool out = false; // a ghost or a wreck
    bool won = false; // has won this round
};

class CRacePlaces {
public:
    static constexpr int kUnknown = -1;

    // The flight distances of this level's columns to its goal (none without a goal).
    void Prepare(const LevelGrid& grid, const std::optional<CellRef>& goal);
    // How often a distance map has been worked out, for the check that it is once a level.
    int Builds() const { return builds; }
    // Columns still to fly from the column under (x, z); kUnknown outside the grid or
    // where the goal cannot be reached from it.
    int DistanceAt(float x, float z) const;
    // The place of racer `id` among `racers`, from 1; 0 when it is not among them.
    int PlaceOf(std::span<const PlaceRacer> racers, int32_t id) const;

private:
    std::vector<size_t> sliceOffset;
    std::vector<size_t> sliceSize;
    std::vector<int> distances; // per column, slice by slice
    int builds = 0;
};

namespace hud {
// "Platz 2/4"; empty without a place.
std::string PlaceText(int place, int count);
} // namespace hud
