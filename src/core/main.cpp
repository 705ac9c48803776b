// Process entry: opens the window, runs the game until the player quits, then tears
// the services down in a fixed order.
#include <GL/freeglut.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Framework.h"
#include "game/Game.h"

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

} // namespace

int main(int argc, char** argv)
{
    // A write to a closed socket must fail that call, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Progress lines reach a redirected log as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    EnterProgramFolder();

    // Without a display GLUT would end the process on its own; open the window first so
    // that case gets the framework's failure lines and a clean exit.
    if (!CFramework::Get()->Init(800, 600, 32, false)) {
        CFramework::Release();
        return 0;
    }
    glutInit(&argc, argv);
    CGame game;
    game.Run();
    game.Close();
    CFramework::Get()->Shutdown();
    CFramework::Release();
    return 0;
}
