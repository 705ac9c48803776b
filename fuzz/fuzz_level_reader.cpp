// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the level reader, the level check, the title reader and the
// level's queries: nothing may crash, hang or read out of bounds, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelCheck.h"
#include "level/LevelReader.h"
#include "level/LevelTitle.h"
#include "level/LevelWorld.h"
#include "level/SeeThrough.h"
#include "rules/TaxiFlight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LevelFile level;
    std::vector<LevelReadNote> notes;
    ReadLevelStream(in, level, &notes);
    const LevelCheckResult result = CheckLevel(level, notes);
    LevelCheckJson(result);
    LevelCheckText(result);
    LevelTitleOfHead(std::string(reinterpret_cast<const char*>(data), size));

    // Fly a taxi from every start the way the game would ask about it.
    CLevelWorld world;
    PlayerState taxi;
    CTaxiFlight flight(&taxi);
    CSeeThrough seeThrough;
    flight.ResetFlight();
    world.taxi = &taxi;
    world.grid = level.grid;
    world.startPositions = level.startPositions;
    if (!level.goals.empty()) {
        world.goal = level.goals.back();
    }
    world.raceMode = size % 2 == 1;
    for (int index = 0; index < static_cast<int>(level.startPositions.size()) && index < 16; ++index) {
        world.startIndex = index;
        const CellRef& s = level.startPositions[static_cast<size_t>(index)];
        world.PlaceAt(s.x, s.z, s.k);
        for (float dx : {0.0f, 0.3f, -0.45f}) {
            taxi.positionX += dx;
            taxi.heading += 35.0f;
            flight.UpdateFootprint();
            world.UpdateCamera();
            world.UpdateColumn();
            ECollision kind = COLLISION_NONE;
            ECollision kind2 = COLLISION_NONE;
            int otherId = 0;
            world.CheckCollision(kind, kind2, otherId);
            world.IsOnLandingPlatform(taxi);
            world.TakeItem(CELL_FUEL);
            seeThrough.Collect(world.grid, taxi, world.cameraPos);
        }
    }
    return 0;
}
