// The taxi as the game flies and draws it: the flight model of CTaxiFlight driven by the
// keyboard, its textures and models, and its drawing (hull, engine glow, name label,
// footprint markers, explosion cloud). One CTaxi serves every taxi of a game: the owner
// binds it to each player's record (`state`) before moving or drawing that player.
// Threading: main thread only.
#pragma once

#include "player/TaxiFlight.h"

class CLevelWorld;

class CTaxi : public CTaxiFlight {
public:
    static constexpr int kHullTexture = 4;
    static constexpr int kGlowTexture = 6;
    static constexpr unsigned kHullModel = 0;
    static constexpr unsigned kGlowModel = 1;

    // Loads the taxi textures, then resets the bound record.
    explicit CTaxi(PlayerState* record);

    // A new life: flight values and record reset, both models read again, the explosion
    // cloud restarted. Always true.
    bool Reset();
    // One frame of flight; with handleKeys the arrows, space and left control steer.
    void Update(bool handleKeys);
    // One frame on a platform: rises while the space bar is held.
    void TakeOff();
    // Draws the bound taxi. Leaves a translation to the taxi's position on the modelview
    // matrix (the caller pushed it). The name label faces the level's camera.
    void Draw(bool showFootprint, bool showName);
    void DrawExplosion();

    // Read from the keyboard through the framework.
    static TaxiKeys HeldKeys();

    const CLevelWorld* level = nullptr; // not owned; only its camera angle is read
};
