// A private X server for one end-to-end test, so windows of tests running side by side
// never take each other's keyboard focus. Stopped when the object goes away.
#pragma once

#include <sys/types.h>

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

private:
    pid_t pid = -1;
    std::string name;
};
