// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the fuel bar shows: the tank as it is, except that a refill is not a jump. When
// the tank rises (a fuel item, a fresh tank) the bar fills up to it at kFillRate and
// glows while it fills and for kGlowFade seconds after, fading out; when it falls (thrust,
// climbing) the bar follows at once. The first value seen is shown as it is.
//
//     display.Update(values.fuel, values.frameTime);   // once per drawn frame
//     bar width from display.Shown(), highlight strength display.Glow()
//
// Window-free. Threading: main thread only.
#pragma once

class CFuelDisplay {
public:
    static constexpr float kFillRate = 150.0f; // fuel units a second: an empty tank fills in 2/3 s
    static constexpr float kGlowFade = 0.6f;   // seconds the glow takes to fade after filling

    // The tank now (0..100) and the seconds since the last update.
    void Update(float fuel, float elapsed);
    // The fuel the bar shows, 0..100.
    float Shown() const { return shown; }
    // How strong the refill highlight is: 1 while filling, falling to 0 after; 0 otherwise.
    float Glow() const;

private:
    bool started = false;
    float shown = 0.0f;
    float sinceFilled = kGlowFade; // seconds since the bar last rose; kGlowFade and more: no glow
};
