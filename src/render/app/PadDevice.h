// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first joystick SDL finds, opened for play and the menus; what its events mean is
// CGamepad's. SDL 1.2 lists joysticks only when its joystick part starts, so a pad plugged
// in later is found by Rescan, which starts that part anew. Without a pad nothing is open
// and no joystick event comes.
// Threading: main thread only.
#pragma once

#include <SDL.h>

#include <string>

#include "view/Gamepad.h"

class CPadDevice {
public:
    CPadDevice() = default;
    ~CPadDevice();
    CPadDevice(const CPadDevice&) = delete;
    CPadDevice& operator=(const CPadDevice&) = delete;

    // Opens the first pad, if there is one; `pad` is reset to its axes' rests. True when
    // one is open.
    bool Rescan(CGamepad& pad);
    void Close();
    bool IsOpen() const { return joystick != nullptr; }
    // The pad's name as the system gives it; empty without one.
    const std::string& Name() const { return name; }

private:
    SDL_Joystick* joystick = nullptr;
    bool started = false;
    std::string name;
};
