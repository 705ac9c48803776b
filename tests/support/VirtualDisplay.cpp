// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/Process.h"
#include "support/Wait.h"

namespace {

// A window that went away while being read is an answer ("nothing"), not a reason for
// Xlib's default handler to end the test program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// A connection of its own for one question to the display, with errors kept quiet.
class XConnection {
public:
    // Xlib's error handler is process-wide, so it is swapped in for the connection's lifetime and
    // the previous one is put back on destruction. display is null when the server cannot be
    // reached.
    explicit XConnection(const std::string& name)
        : display(XOpenDisplay(name.c_str())), previous(XSetErrorHandler(IgnoreXError))
    {
    }
    ~XConnection()
    {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        XSetErrorHandler(previous);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* const display;

private:
    const XErrorHandler previous;
};

Window WindowId(const std::string& window)
{
    // Base 0 accepts decimal or 0x-prefixed hex. Text that is no number gives 0, which callers
    // treat as no window.
    return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 0));
}

int Channel(unsigned long pixel, unsigned long mask)
{
    // The channel is isolated by its mask and shifted down by the mask's trailing zeros. For
    // example, pixel 0x336699 with red mask 0xFF0000 gives 0x33, which is 51.
    return mask == 0 ? 0 : static_cast<int>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd makes Xvfb choose a free display number and write it to the pipe, so test
        // runs side by side get different displays.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that, if Xvfb never starts, the read below sees end of
    // file instead of blocking.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
        name = ":" + number;
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid > 0) {
        // waitpid reaps Xvfb after the SIGTERM, so no zombie is left.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

int VirtualDisplay::Run(const std::string& command) const
{
    // The assignment prefix sets DISPLAY for that one command only, not for this process.
    return RunShell("DISPLAY=" + name + " " + command);
}

void VirtualDisplay::Type(const std::string& window, const std::string& keys) const
{
    // --sync waits until the window has focus before the keys are sent, and the 150 ms delay
    // spaces out the keys.
    Run("xdotool windowfocus --sync " + window + " key --delay 150 " + keys + " 2>/dev/null");
}

bool VirtualDisplay::Focus(const std::string& window) const
{
    Run("xdotool windowfocus --sync " + window + " 2>/dev/null");
    XConnection x(name);
    if (x.display == nullptr) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    // A focus of 0 means none and never matches, even when the id text does not parse.
    return focus != 0 && focus == WindowId(window);
}

std::optional<Picture> VirtualDisplay::Grab(const std::string& window) const
{
    XConnection x(name);
    const Window id = WindowId(window);
    XWindowAttributes attributes{};
    // Checking the window's state first turns a window that is gone, unmapped or not viewable into
    // nothing, before XGetImage is asked to read it.
    if (x.display == nullptr || id == 0 || XGetWindowAttributes(x.display, id, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* image = XGetImage(x.display, id, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    // Rows are copied top first, the layout Picture keeps. XGetPixel hides the server's depth and
    // byte order.
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            picture.rgb.push_back(static_cast<uint8_t>(Channel(pixel, image->red_mask)));
            picture.rgb.push_back(static_cast<uint8_t>(Channel(pixel, image->green_mask)));
            picture.rgb.push_back(static_cast<uint8_t>(Channel(pixel, image->blue_mask)));
        }
    }
    XDestroyImage(image);
    return picture;
}

bool VirtualDisplay::WaitForPicture(const std::string& window, const std::function<bool(const Picture&)>& test,
                                    std::chrono::milliseconds limit) const
{
    return Eventually(
        [&] {
            const std::optional<Picture> picture = Grab(window);
            // Each poll, 100 ms apart, grabs afresh; a window that is not viewable counts as a
            // failed test, not as an end.
            return picture.has_value() && test(*picture);
        },
        limit, std::chrono::milliseconds(100));
}

void VirtualDisplay::Hold(const std::string& window, const std::string& key, std::chrono::milliseconds time) const
{
    // Key down and key up are separate commands with a sleep between, so the key is held for about
    // that time. The keyup goes to whatever has focus then.
    Run("xdotool windowfocus --sync " + window + " keydown " + key + " 2>/dev/null");
    std::this_thread::sleep_for(time);
    Run("xdotool keyup " + key + " 2>/dev/null");
}

std::string VirtualDisplay::WaitForWindow(pid_t owner, const std::string& title) const
{
    // The file is named after the owner's pid, so tests waiting on different programs never share
    // it.
    const std::string file = "/tmp/qublo-window-" + std::to_string(owner);
    // A sanitizer build on a busy machine can take half a minute to show its window.
    for (int i = 0; i < 400; ++i) {
        // Only the first id listed is taken. 400 tries 100 ms apart last about 40 seconds, plus
        // the time of each search.
        if (Run("xdotool search --onlyvisible --pid " + std::to_string(owner) + " --name '" + title + "' > " + file +
                " 2>/dev/null") == 0) {
            std::string id;
            if (std::FILE* in = std::fopen(file.c_str(), "r")) {
                char line[64] = {};
                if (std::fgets(line, sizeof line, in) != nullptr) {
                    id = line;
                }
                std::fclose(in);
            }
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
            std::remove(file.c_str());
            if (!id.empty()) {
                return id;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::remove(file.c_str());
    return "";
}

bool VirtualDisplay::CloseWindow(const std::string& window) const
{
    const Window id = WindowId(window);
    XConnection connection(name);
    Display* x = connection.display;
    if (id == 0 || x == nullptr) {
        return false;
    }
    XEvent event{};
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the request a window manager
    // sends when its close button is pressed.
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, id, False, NoEventMask, &event) != 0;
    // XSync pushes the event to the server before the connection closes. The result says only that
    // it was sent, not that the window went.
    XSync(x, False);
    return sent;
}
