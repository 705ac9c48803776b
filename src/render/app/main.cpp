// Process entry: opens the window and the sound, runs the game until the player quits,
// then tears the services down in a fixed order: the game closes (network, save, world)
// and lets go of the sound, the framework releases the services (ReleaseServices) and
// quits SDL, the framework goes, and the game object last.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/game/Services.h"
#include "render/sound/SoundService.h"

namespace {

// Data/ lies next to the program, so run from the program's folder whatever the caller's.
void EnterProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || chdir(exe.parent_path().c_str()) != 0) {
        std::fprintf(stderr, "Programmordner nicht gefunden, Daten werden im aktuellen Ordner gesucht\n");
    }
}

// GLUT draws on an X display whatever SDL's driver, and ends the process with status 1
// when it finds none (Wayland alone, the console): look for it first, as glutInit will.
// A busy X server can turn a connection away for a moment, so try a few times.
bool GlutDisplayOpens(int argc, char** argv)
{
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[i + 1];
        }
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (Display* display = XOpenDisplay(name)) {
            XCloseDisplay(display);
            return true;
        }
        usleep(50000);
    }
    std::fprintf(stderr, "GLUT konnte nicht initialisiert werden!\n");
    std::fprintf(stderr, "Fehlermeldung: cannot open X display '%s'\n", XDisplayName(name));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A write to a closed socket must fail that call, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Progress lines reach a redirected log as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    EnterProgramFolder();

    // A failed start shuts the framework down too: the services go in the same order.
    CFramework::Get()->SetServiceRelease(&ReleaseServices);
    // Without a display GLUT would end the process on its own; open the window and look
    // for GLUT's display first so that case gets failure lines and a clean exit.
    if (!CFramework::Get()->Init(800, 600, 32, false)) {
        CFramework::Release();
        return 0;
    }
    if (!GlutDisplayOpens(argc, argv)) {
        CFramework::Get()->Shutdown();
        CFramework::Release();
        return 0;
    }
    glutInit(&argc, argv);
    CGame game;
    // Opens the mixer once; without audio the game runs silently.
    game.AttachSound(CSoundService::Get());
    game.Run();
    game.Close();
    // The service goes with the others at shutdown: nothing may point at it by then.
    game.AttachSound(nullptr);
    CFramework::Get()->Shutdown();
    CFramework::Release();
    return 0;
}
