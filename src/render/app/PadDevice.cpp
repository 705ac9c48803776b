// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/app/PadDevice.h"

#include <array>
#include <cstdio>

CPadDevice::~CPadDevice()
{
    Close();
}

void CPadDevice::Close()
{
    // After SDL_Quit the joystick part no longer runs, so the handle is only forgotten, not
    // closed; the part is stopped only when this object started it.
    if (joystick != nullptr && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        SDL_JoystickClose(joystick);
    }
    joystick = nullptr;
    name.clear();
    if (started && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    started = false;
}

bool CPadDevice::Rescan(CGamepad& pad)
{
    // Closing first stops the joystick part, so starting it again reads the joystick list anew;
    // the pad is reset before any early return.
    Close();
    pad.Reset();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Gamepad: SDL-Joystick nicht verfuegbar: %s\n", SDL_GetError());
        return false;
    }
    started = true;
    if (SDL_NumJoysticks() < 1) {
        return false;
    }
    joystick = SDL_JoystickOpen(0);
    if (joystick == nullptr) {
        std::fprintf(stderr, "Gamepad: %s\n", SDL_GetError());
        return false;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    const char* given = SDL_JoystickName(0);
    name = given != nullptr && given[0] != '\0' ? given : "Gamepad";
    // Axes past kMaxAxes are not read; those read become the pad's rest values, taken as the
    // sticks lie when the pad opens.
    std::array<int, CGamepad::kMaxAxes> rest{};
    const int axes = SDL_JoystickNumAxes(joystick);
    for (int axis = 0; axis < axes && axis < CGamepad::kMaxAxes; ++axis) {
        rest[static_cast<size_t>(axis)] = SDL_JoystickGetAxis(joystick, axis);
    }
    pad.Reset(rest);
    std::printf("Gamepad: %s\n", name.c_str());
    return true;
}
