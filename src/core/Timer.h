// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame clock. Advanced once per main-loop pass by CFramework::Update; the game
// reads frameTime once a frame and hands it to the rules, the level and the particles.
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "core/Singleton.h"

class CTimer : public TSingleton<CTimer> {
public:
    CTimer();

    void Update();
    // Advances to an explicit SDL tick reading (milliseconds); Update() passes SDL_GetTicks().
    void UpdateTo(uint32_t ticks);

    // Public so tests can set a fixed frame time.
    float frameTime = 0.0f;
    float now = 0.0f;
    float last = 0.0f;
};
