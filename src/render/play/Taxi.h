// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taxi as the game draws it: the flight model of CTaxiFlight with its textures and
// models, and its drawing (hull, engine glow, name label, footprint markers). One CTaxi
// serves every taxi of a game: the owner binds it to each player's record (`state`)
// before drawing that player. The menu's turning preview flies it by the frame clock.
// Threading: main thread only.
#pragma once

#include "rules/TaxiFlight.h"
#include "view/RacerColour.h"

class CTaxi : public CTaxiFlight {
public:
    static constexpr int kHullTexture = 4;
    static constexpr int kGlowTexture = 6;
    static constexpr unsigned kHullModel = 0;
    static constexpr unsigned kGlowModel = 1;

    // Loads the taxi textures, then resets the bound record (which may be null).
    explicit CTaxi(PlayerState* record);

    // A new life: flight values and record reset, then ReloadLook. Always true.
    bool Reset();
    // Every new life reads both models anew and restarts the explosion cloud.
    void ReloadLook();
    // One frame of the preview's turn on the spot, by the frame clock.
    using CTaxiFlight::Spin;
    void Spin();
    // Draws the bound taxi. Leaves a translation to the taxi's position on the modelview
    // matrix (the caller pushed it). The name label faces a camera looking down at
    // cameraAngle degrees. A rival's taxi is painted over in its colour, which its name
    // label shares; without a tint the taxi keeps its yellow and the label is white.
    void Draw(bool showFootprint, bool showName, float cameraAngle = 0.0f, const RacerRgb* tint = nullptr);

    // Read from the keyboard through the framework.
    static TaxiKeys HeldKeys();
};
