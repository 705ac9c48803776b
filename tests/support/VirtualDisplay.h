// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A private X server for one end-to-end test, so windows of tests running side by side
// never take each other's keyboard focus. Stopped when the object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/Picture.h"

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ok() const { return !name.empty(); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name; }
    // Runs an X client command line (xdotool, import) against this display.
    int Run(const std::string& command) const;
    // The id of the first visible window of pid whose title matches, or "" after the time-out.
    std::string WaitForWindow(pid_t pid, const std::string& title) const;
    // Asks the window to close the way a window manager's close button does
    // (WM_DELETE_WINDOW). False when the display or the window cannot be reached.
    bool CloseWindow(const std::string& window) const;
    // Gives the window the keyboard focus; true once the X server reports it has it.
    bool Focus(const std::string& window) const;
    // What the window shows now; nothing when it cannot be read.
    std::optional<Picture> Grab(const std::string& window) const;
    // True once a picture of the window passes the test, false after the time.
    bool WaitForPicture(const std::string& window, const std::function<bool(const Picture&)>& test,
                        std::chrono::milliseconds limit) const;
    // Keys typed into the focused window one after another, as xdotool names them. The
    // program queues them and takes one a frame: wait for what they do, not for a while.
    void Type(const std::string& window, const std::string& keys) const;
    // One key held down for a while.
    void Hold(const std::string& window, const std::string& key, std::chrono::milliseconds time) const;

private:
    pid_t pid = -1;
    std::string name;
};
