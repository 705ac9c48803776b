// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

#include "core/BuildInfo.h"
#include "core/DataPaths.h"
#include "core/Language.h"
#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/game/Services.h"
#include "render/sound/SoundService.h"

namespace {

// Data/ lies next to the program or in its installed share folder: run from there whatever
// the caller's folder, and keep the player's files where that layout wants them.
void EnterDataFolder()
{
    const datapaths::DataHome home = datapaths::FindOwnDataHome(datapaths::kGameDataName);
    if (home.root.empty() || chdir(home.root.c_str()) != 0) {
        std::fprintf(stderr, "Programmordner nicht gefunden, Daten werden im aktuellen Ordner gesucht\n");
    }
    datapaths::UsePlayerFolderOf(home.layout);
    language::UseCatalogFolder(datapaths::LocaleFolder(home.layout));
}

// --help and --version answer and end the program; any other argument is left to GLUT.
bool AnswerInfoOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Aufruf: qublo [--help] [--version]\n"
                        "QUBLO %s: ein Schwebetaxi durch Level aus Bloecken fliegen, allein oder im Rennen.\n"
                        "  --help      diese Hilfe\n"
                        "  --version   die Version\n"
                        "Spielstaende: Data/Save/ neben dem Programm, installiert $XDG_DATA_HOME/qublo/\n"
                        "(sonst ~/.local/share/qublo/). QUBLO_PORT waehlt den TCP-Port der Rennen.\n",
                        buildinfo::kVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qublo %s\n", buildinfo::kVersion);
            return true;
        }
    }
    return false;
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
    if (AnswerInfoOption(argc, argv)) {
        return 0;
    }
    // A write to a closed socket must fail that call, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Progress lines reach a redirected log as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    EnterDataFolder();
    language::SelectLanguage(language::StartLanguage(""));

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
