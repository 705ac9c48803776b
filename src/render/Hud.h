// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flat layer over a running game: frame rate, clock, level, lives, score, the fuel
// bar, the height gauge and the blinking one-line messages of the player controllers.
// Drawn once per game frame after the 3D scene, in the 800 x 600 overlay space, from the
// values the game hands in (HudValues); the race adds its round line, ranking and damage
// bar between these steps. The numbers and texts come from view/HudValues. The bars sit
// on dark boxes and the texts are ringed in black, so all of it reads on any floor; a
// refill fills the fuel bar visibly and makes it glow (view/FuelDisplay).
// Lives as long as the game world. Threading: main thread only.
#pragma once

#include "view/FuelDisplay.h"
#include "view/HudValues.h"

class CHud {
public:
    // playClock: the game's play time of the level (seconds); not owned, outlives the display.
    explicit CHud(const float* playClock);

    void Draw(const HudValues& values);
    // Shown for `period` seconds and hidden for as long in turn, starting hidden; with a
    // period of 0 shown every frame. All messages share one clock, which each call runs
    // on by `elapsed` (by default the frame time). True when drawn.
    bool ShowMessage(const char* text, int x, int y, float period);
    bool ShowMessage(const char* text, int x, int y, float period, float elapsed);
    // The game's play time of this level, seconds.
    float GetPlayTime() const;

    float blinkTime = 0.0f;

private:
    static void DrawRanking(const HudValues& values);
    static void DrawPlace(const HudValues& values);
    static void DrawDamageBar(float damage);
    static void DrawFuelBar(float fuel, float glow);
    static void DrawHeightGauge(float altitude);

    const float* playClock = nullptr;
    CFuelDisplay fuelDisplay;
};
