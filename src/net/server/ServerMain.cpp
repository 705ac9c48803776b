// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qublo-server: a race server that outlives any game window. No window, no OpenGL.
//
//   qublo-server [--config FILE] [--port N] [--bind ADDR] [--levels DIR] [--multi-game[=no]]
//                [--bots N] [--bot-skill 0..3] [--max-connections N] [--max-per-address N]
//                [--idle-timeout S] [--help] [--version]
//
// Every long option may also stand in the --config file (ServerOptions.h); the command line
// wins. Progress lines go to standard output, errors to standard error, stamped with the
// time of day unless the stream is the journal (ServerLog.h).
//
// Logs one line per connection, game creation, round start and game end, and stops
// cleanly within a second on SIGINT or SIGTERM, with clients connected or not. Unlike the
// server inside the game it lets one address hold only a few connections, so a single
// peer cannot take every slot, keeps the last seats for addresses with at most one
// connection, and closes connections that only look around in the lobby for too long.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/BuildInfo.h"
#include "core/DataPaths.h"
#include "net/NetSystem.h"
#include "net/Protocol.h"
#include "net/server/Server.h"
#include "net/server/ServerLog.h"
#include "net/server/ServerOptions.h"

namespace {

constexpr size_t kMaxReservedSeats = 16;

// Of 512 seats 16 are kept for newcomers; a small server keeps an eighth.
size_t ReservedSeats(size_t maxConnections)
{
    return std::min(kMaxReservedSeats, maxConnections / 8);
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(
        out,
        "Aufruf: qublo-server [--config DATEI] [--port N] [--bind ADRESSE] [--levels ORDNER]\n"
        "                    [--multi-game[=no]] [--bots N] [--bot-skill S] [--max-connections N]\n"
        "                    [--max-per-address N] [--idle-timeout S] [--help] [--version]\n"
        "  --config DATEI         Einstellungen aus DATEI: je Zeile schluessel = wert mit den langen\n"
        "                         Optionen ohne -- als Schluessel (port = 23456, multi-game = yes),\n"
        "                         # am Zeilenanfang fuer Kommentare; die Befehlszeile gilt vor der Datei\n"
        "  --port N               TCP-Port, Vorgabe %u (0: ein freier Port)\n"
        "  --bind ADRESSE         nur auf dieser IPv4-Adresse lauschen, Vorgabe: auf allen\n"
        "  --levels ORDNER        Ordner der Rennlevel (*.txt), Vorgabe: Data/Levels/race/ neben dem Programm\n"
        "  --multi-game           mehrere Spiele zugleich und eine Lobby; sonst ein Spiel wie im Spiel selbst\n"
        "                         (--multi-game=no schaltet es ab, auch wenn die Datei es einschaltet)\n"
        "  --bots N               jedes neue Spiel bekommt bis zu N Computerfahrer BOT-1 ... (0 bis 15,\n"
        "                         Vorgabe 0); ein Mensch, der einem vollen Spiel beitritt, uebernimmt den\n"
        "                         Platz eines Bots\n"
        "  --bot-skill S          Koennen der Bots (Vorgabe 0), Sekunden bis ins Ziel je nach Level:\n"
        "                         0 Anfaenger, langsam und spaet vom Start (58 bis 110),\n"
        "                         1 vorsichtig (17 bis 39), 2 normal (13 bis 34), 3 schnell (11 bis 33)\n"
        "  --max-connections N    hoechstens N Verbindungen zugleich, 1 bis %zu, Vorgabe %zu; weitere\n"
        "                         werden sofort geschlossen (eine Logzeile je Minute, mit der Zahl\n"
        "                         der Abgewiesenen dazwischen)\n"
        "  --max-per-address N    hoechstens N Verbindungen zugleich von einer Adresse, 1 bis %zu,\n"
        "                         Vorgabe %zu; weitere werden sofort geschlossen (eine Logzeile je\n"
        "                         Adresse und Minute). Der Server im Spiel selbst kennt keine solche\n"
        "                         Grenze und bedient bis zu %zu Verbindungen.\n"
        "                         Die letzten %zu Plaetze (ein Achtel von --max-connections, hoechstens\n"
        "                         %zu) bekommen nur Adressen mit hoechstens einer Verbindung.\n"
        "  --idle-timeout S       eine Verbindung, die in keinem Spiel ist und S Sekunden lang nur Zeit\n"
        "                         und Listen abfragt, wird geschlossen (mit einer Logzeile); 0 bis %ld,\n"
        "                         Vorgabe %ld, 0: nie\n"
        "  --help                 diese Hilfe\n"
        "  --version              die Version\n"
        "Falsche Passwoerter: ab dem dritten Fehlversuch binnen einer Minute muss die Adresse 1 s\n"
        "warten, nach jedem weiteren doppelt so lange, hoechstens %u s; solange werden ihre Beitritte\n"
        "zu Spielen mit Passwort ohne Pruefung abgewiesen. Je Adresse und Minute eine Logzeile mit\n"
        "der Zahl der Fehlversuche, nie mit dem Passwort.\n"
        "Gegen Bots auf einem Rechner: qublo-server --bots 3 starten, dann im Spiel\n"
        "\"Internet Spiel erstellen\" mit der Adresse 127.0.0.1 waehlen und \"Bereit!\" druecken.\n",
        static_cast<unsigned>(kDefaultRacePort), ServerOptions::kMaxConnections, ServerOptions::kMaxConnections,
        ServerOptions::kMaxConnections, ServerOptions::kDefaultPerAddress, ServerOptions::kMaxConnections,
        ReservedSeats(ServerOptions::kMaxConnections), kMaxReservedSeats, ServerOptions::kMaxIdleTimeout,
        ServerOptions::kDefaultIdleTimeout, static_cast<unsigned>(CJoinGuard::kMaxPenalty));
}

// The race levels that ship with the program: next to it, or in its installed share folder.
std::string DefaultLevelDir()
{
    const datapaths::DataHome home = datapaths::FindOwnDataHome(datapaths::kServerDataName);
    if (home.root.empty()) {
        return datapaths::kRaceLevelFolder;
    }
    return (home.root / datapaths::kRaceLevelFolder).string();
}

// Made once in main, before any thread: the server's threads log through it.
CServerLog* serverLog = nullptr;

void LogLine(const std::string& line)
{
    serverLog->Line(line);
}

void LogErrorLine(const std::string& line)
{
    serverLog->ErrorLine(line);
}

} // namespace

int main(int argc, char** argv)
{
    ServerOptions options;
    std::string error;
    if (!ParseServerCommandLine(argc, argv, options, error)) {
        std::fputs(error.c_str(), stderr);
        // A wrong command line gets the usage; a wrong file only its line.
        if (options.configFile.empty() || error.rfind(options.configFile, 0) != 0) {
            PrintUsage(stderr);
        }
        return 2;
    }
    if (options.help) {
        PrintUsage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("qublo-server %s\n", buildinfo::kVersion);
        return 0;
    }
    if (options.levelDir.empty()) {
        options.levelDir = DefaultLevelDir();
    }

    IgnoreSigpipe();
    // The signals are taken by this thread alone (sigtimedwait below); every server thread
    // inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ServerEnvironment env = DefaultServerEnvironment();
    CServerLog log(std::getenv("JOURNAL_STREAM"));
    serverLog = &log;
    env.log = &LogLine;
    env.logError = &LogErrorLine;
    env.bindHost = options.bindHost;
    env.bots = options.bots;
    env.botSkill = options.botSkill;
    env.maxConnections = options.maxConnections;
    env.maxPerAddress = options.maxPerAddress;
    env.reservedSeats = ReservedSeats(options.maxConnections);
    env.lobbyIdleSeconds = options.idleTimeout;
    auto server = std::make_unique<CServer>(options.port, options.multiGame, options.levelDir, env);
    const CGameRegistry& registry = *server->GetRegistry();
    LogLine("Rennlevel aus " + PrintableText(registry.Context().Levels().Directory()) + ": " +
            std::to_string(registry.GetLevelCount()) + (options.multiGame ? ", mehrere Spiele" : ", ein Spiel"));
    if (options.bots > 0) {
        LogLine("Bots pro Spiel: " + std::to_string(options.bots) + ", Koennen " + std::to_string(options.botSkill));
    }
    if (!server->Start()) {
        LogErrorLine("Server-Thread konnte nicht gestartet werden");
        return 1;
    }

    const timespec slice = {0, 100 * 1000 * 1000};
    bool wasListening = false;
    while (true) {
        siginfo_t info = {};
        const int signal = sigtimedwait(&stopSignals, &info, &slice);
        wasListening = wasListening || server->IsListening();
        if (signal == SIGINT || signal == SIGTERM) {
            LogLine(std::string("Signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": Server wird beendet");
            break;
        }
        if (server->HasFinished()) {
            break; // the port could not be opened
        }
    }
    const int status = server->Stop();
    server.reset();
    if (!wasListening || status < 0) {
        return 1;
    }
    LogLine("Server beendet");
    return 0;
}
