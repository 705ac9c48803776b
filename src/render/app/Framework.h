// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Owns the window, the OpenGL context, the keyboard state, the key bindings, the first
// gamepad and the event pump.
// Exactly one event is taken per main-loop pass, so a key press is seen by one frame.
// Shutdown runs the owner's service release (SetServiceRelease) before SDL quits: the
// framework knows no other service than the window.
// Threading: main thread only; network threads never call into it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "core/Singleton.h"
#include "render/app/PadDevice.h"
#include "view/Gamepad.h"
#include "view/KeyBindings.h"

class CFramework : public TSingleton<CFramework> {
public:
    bool Init(int width, int height, int bpp, bool fullscreen);
    bool InitGL();
    void SetupLights();
    void Update();
    const SDL_Event* GetEvent() const;
    // True when an event waits for a later pass (each pass takes one).
    bool HasPendingEvent() const;
    // Held keys; all read as up while a text line takes the keyboard.
    bool IsKeyDown(int key) const;
    // Play reads its actions here: the bound key or the pad's input held (camera: keys
    // only); nothing while a text line takes the keyboard.
    bool IsActionHeld(EKeyAction action) const;
    // The frame's event presses the action's key, or (pause) Escape or the pad's pause.
    bool IsActionPressed(EKeyAction action) const;
    // The pad input the frame's event newly pressed, and the menu key it stands for
    // (SDLK_UNKNOWN for none).
    const std::optional<PadInput>& PadPress() const { return padPress; }
    int PadMenuKey() const { return pad.MenuKey(padPress); }
    CKeyBindings& Keys() { return keyBindings; }
    CGamepad& Pad() { return pad; }
    // Looks for a pad anew (one plugged in later); true when one is open.
    bool RescanPad() { return padDevice.Rescan(pad); }
    bool HasPad() const { return padDevice.IsOpen(); }
    const std::string& PadName() const { return padDevice.Name(); }
    // A text line takes the keyboard (on) or gives it back: while it has it, key events
    // carry the characters the keyboard makes of them (unicode) and nothing steers.
    void SetTextEntry(bool on);
    bool IsTextEntry() const { return textEntry; }
    void SwapBuffers();
    void ToggleFullscreen();
    bool IsFullscreen() const { return fullscreen; }
    // The owner's services released (SetServiceRelease), then SDL quits.
    void Shutdown();
    // What Shutdown releases first, in the owner's order; null releases nothing.
    void SetServiceRelease(void (*release)()) { releaseServices = release; }

    // True once Shutdown has run (a failed full-screen switch does this mid-game);
    // the main loop then ends instead of drawing without a window.
    bool IsShutDown() const { return shutDown; }
    int SwapCount() const { return swapCount; }
    // Counts the video modes set (the first window, every full-screen switch): whatever
    // lives in the GL context may have to be made again when it changes.
    int VideoModeCount() const { return videoModeCount; }

    // Test seams: replace the keyboard state and the current event (a joystick event is
    // fed to the pad as a polled one is).
    void SetKeyState(const uint8_t* state) { keys = state; }
    void SetEvent(const SDL_Event* replacement);

private:
    bool Fail(const char* message);

    const uint8_t* keys = nullptr;
    CKeyBindings keyBindings;
    CGamepad pad;
    CPadDevice padDevice;
    std::optional<PadInput> padPress;
    SDL_Event event{};
    bool hasEvent = false;
    bool fullscreen = false;
    uint32_t videoFlags = 0;
    const SDL_VideoInfo* videoInfo = nullptr;
    SDL_Surface* screen = nullptr;
    bool shutDown = false;
    bool textEntry = false;
    int swapCount = 0;
    int videoModeCount = 0;
    void (*releaseServices)() = nullptr;
};
