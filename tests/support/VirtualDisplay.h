// A private X server for one end-to-end test, so windows of tests running side by side
// never take each other's keyboard focus. Stopped when the object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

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
    // Keys typed into the window one after another, as xdotool names them, then a
    // short pause for the program to take them.
    void Type(const std::string& window, const std::string& keys) const;
    // One key held down for a while.
    void Hold(const std::string& window, const std::string& key, std::chrono::milliseconds time) const;

private:
    pid_t pid = -1;
    std::string name;
};
