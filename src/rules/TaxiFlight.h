// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taxi's flight model without drawing or resources: turning, forward thrust,
// climbing and descending, drag, lifting off a platform, the tumble without fuel, the
// turn on the spot, and the footprint the level's collision queries test.
// It keeps no player data: every operation works on the PlayerState bound at the time
// of the call, so one object serves every taxi of a game. Each frame operation takes the
// time it covers (seconds); the keys and random numbers come from the caller. CTaxi adds
// the keyboard, models and drawing.
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "core/Random.h"
#include "rules/PlayerState.h"

// The flight keys held in a frame.
struct TaxiKeys {
    bool right = false;   // right arrow: turn right
    bool left = false;    // left arrow: turn left
    bool forward = false; // up arrow: thrust along the heading
    bool climb = false;   // space
    bool descend = false; // left control
};

class CTaxiFlight {
public:
    // Altitudes between which thrust can hold the taxi.
    static constexpr float kClimbLimit = 4.9f;
    static constexpr float kDescendLimit = 1.2f;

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
    float maxFuel = 100.0f;
    float fuelRate = 0.0f;
    int32_t thrustDivisor = 333;
    float drag = 1.005f;
};
