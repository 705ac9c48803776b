// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Would the taxi land if the player let it sink now? The answer the landing ring on a
// platform shows, found by flying the taxi's own flight model on a copy of its record with
// only the descend key held and asking the level's own landing test at every step. The
// rules never ask it; they stay as they are.
//
//     const LandingOutlook outlook = CLandingGuide::Judge(world, taxi);
//     if (outlook.pad) { ...ring on *outlook.pad, coloured by outlook.verdict... }
//
// Walls beside the platform are not looked at: a taxi whose sink drifts that far has left
// the landing reach before. Threading: any thread; Judge reads the world and the record.
#pragma once

#include <cstdint>
#include <optional>

#include "body/PlayerState.h"
#include "level/LevelTypes.h"

class CLevelWorld;

enum ELandingVerdict : uint8_t {
    LANDING_NO_PAD,     // not over a platform the taxi can land on
    LANDING_WOULD_LAND, // standing on it, or a sink from here sets the taxi down
    LANDING_TOO_FAST,   // within the landing reach now, but the drift carries it out
    LANDING_OFF_CENTRE, // outside the landing reach, and the drift does not bring it in
};

struct LandingOutlook {
    ELandingVerdict verdict = LANDING_NO_PAD;
    std::optional<CellRef> pad; // the platform under the taxi, with every verdict but the first
};

class CLandingGuide {
public:
    // The flight step of the forecast, as long as the rules' longest step.
    static constexpr float kStep = 0.02f;
    // A sink longer than this is not followed (from the highest altitude to the lowest
    // takes about 3 seconds).
    static constexpr float kHorizon = 10.0f;

    static LandingOutlook Judge(const CLevelWorld& world, const PlayerState& taxi);
    // The radius round a platform's centre within which the taxi's centre must sink.
    static float LandingReach();
};
