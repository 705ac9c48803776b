#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/Process.h"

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
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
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
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

int VirtualDisplay::Run(const std::string& command) const
{
    return RunShell("DISPLAY=" + name + " " + command);
}

void VirtualDisplay::Type(const std::string& window, const std::string& keys) const
{
    Run("xdotool windowfocus --sync " + window + " key --delay 150 " + keys + " 2>/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void VirtualDisplay::Hold(const std::string& window, const std::string& key, std::chrono::milliseconds time) const
{
    Run("xdotool windowfocus --sync " + window + " keydown " + key + " 2>/dev/null");
    std::this_thread::sleep_for(time);
    Run("xdotool keyup " + key + " 2>/dev/null");
}

std::string VirtualDisplay::WaitForWindow(pid_t owner, const std::string& title) const
{
    const std::string file = "/tmp/qublo-window-" + std::to_string(owner);
    // A sanitizer build on a busy machine can take half a minute to show its window.
    for (int i = 0; i < 400; ++i) {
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
    const unsigned long id = std::strtoul(window.c_str(), nullptr, 0);
    if (id == 0) {
        return false;
    }
    Display* x = XOpenDisplay(name.c_str());
    if (x == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, id, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}
