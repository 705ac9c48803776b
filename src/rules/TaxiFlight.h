// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taxi's flight model without drawing or resources: turning, forward thrust,
// climbing and descending, drag, lifting off a platform, the tumble without fuel, the
// turn on the spot, and the footprint the level's collision queries test.
// It keeps no player data: every operation works on the PlayerState bound at the time
// of the call, so one object serves every taxi of a game. Its numbers are FlightTuning's.
// Each frame operation takes the time it covers (seconds); the keys and random numbers
// come from the caller. CTaxi adds the keyboard, models and drawing.
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "body/FlightTuning.h"
#include "body/PlayerState.h"
#include "body/TaxiKeys.h"
#include "core/Random.h"

class CTaxiFlight {
public:
    explicit CTaxiFlight(PlayerState* record) : state(record) { }
    virtual ~CTaxiFlight() = default;

    // Flight values and the bound record's pose, motion and size back to the start of a
    // life; id, name, ghost, timers, scores and lives are left alone.
    void ResetFlight();
    void SetPosition(float x, float y, float z);
    void SetRotation(float roll, float heading, float pitch);

    void ReadKeys(const TaxiKeys& keys, float frameTime);
    // One frame of flight; keys with nothing held is a frame without the keyboard.
    void Update(const TaxiKeys& keys, float frameTime);
    // One frame on a platform: rises while the climb key is held. Always ends.
    void TakeOff(bool climbHeld, float frameTime);
    // One frame of the fall without fuel; draws three numbers whatever the frame time.
    void Tumble(float frameTime, const RandomSource& random);
    void Spin(float frameTime);
    void UpdateFootprint();

    PlayerState* state = nullptr; // not owned
    bool canClimb = true;
    bool canDescend = true;
    float maxFuel = FlightTuning::kFullTank;
    float fuelRate = 0.0f;
    int32_t thrustDivisor = FlightTuning::kThrustDivisor;
    float drag = FlightTuning::kDrag;
};
