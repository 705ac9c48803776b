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
#include <memory>
#include <string>
#include <utility>

#include "core/BuildInfo.h"
#include "core/DataPaths.h"
#include "core/GameOptions.h"
#include "core/Language.h"
#include "core/Log.h"
#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/game/Services.h"
#include "render/sound/SoundService.h"
#include "view/PlayerOptions.h"

namespace {

// Data/ lies next to the program or in its installed share folder: run from there whatever
// the caller's folder, and keep the player's files where that layout wants them.
void EnterDataFolder()
{
    const datapaths::DataHome home = datapaths::FindOwnDataHome(datapaths::kGameDataName);
    if (home.root.empty() || chdir(home.root.c_str()) != 0) {
        logging::Write(ELogLevel::Warning, "files",
                       "Programmordner nicht gefunden, Daten werden im aktuellen Ordner gesucht\n");
    }
    datapaths::UsePlayerFolderOf(home.layout);
    language::UseCatalogFolder(datapaths::LocaleFolder(home.layout));
}

// The window's state at start: the command line's choice, else the player's setting.
bool FullscreenAtStart(const GameOptions& options, const CSettings& settings)
{
    return options.fullscreen.value_or(playeroptions::Fullscreen(settings));
}

// GLUT draws on an X display whatever SDL's driver, and ends the process with status 1
// when it finds none (Wayland alone, the console): look for it first, as glutInit will.
// A busy X server can turn a connection away for a moment, so try a few times.
bool GlutDisplayOpens()
{
    const char* name = nullptr;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (Display* display = XOpenDisplay(name)) {
            XCloseDisplay(display);
            return true;
        }
        usleep(50000);
    }
    logging::Write(ELogLevel::Error, "window", "GLUT konnte nicht initialisiert werden!\n");
    logging::Write(ELogLevel::Error, "window", "Fehlermeldung: cannot open X display '%s'\n", XDisplayName(name));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    GameOptions options;
    std::string error;
    if (!ParseGameOptions(argc, argv, options, error)) {
        std::fputs(error.c_str(), stderr);
        std::fputs(GameUsage().c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(GameUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("qublo %s\n", buildinfo::kVersion);
        return 0;
    }
    // A write to a closed socket must fail that call, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Progress lines reach a redirected log as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    EnterDataFolder();
    // Read before the window opens: it opens full screen when the player left it so, and
    // speaks the player's language from the first frame.
    std::unique_ptr<CSettings> settings = CGame::LoadSettings();
    language::SelectLanguage(playeroptions::Language(*settings));

    // A failed start shuts the framework down too: the services go in the same order.
    CFramework::Get()->SetServiceRelease(&ReleaseServices);
    // Without a display GLUT would end the process on its own; open the window and look
    // for GLUT's display first so that case gets failure lines and a clean exit.
    if (!CFramework::Get()->Init(800, 600, 32, FullscreenAtStart(options, *settings))) {
        CFramework::Release();
        return 0;
    }
    if (!GlutDisplayOpens()) {
        CFramework::Get()->Shutdown();
        CFramework::Release();
        return 0;
    }
    // The command line is ours alone: GLUT gets only the program's name.
    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    CGame game(std::move(settings));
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
