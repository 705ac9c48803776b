// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qublo-server: a race server that outlives any game window. No window, no OpenGL.
//
//   qublo-server [--port N] [--levels DIR] [--multi-game] [--bots N] [--bot-skill 0..3]
//                [--max-connections N] [--max-per-address N] [--idle-timeout S] [--help] [--version]
//
// Logs one line per connection, game creation, round start and game end, and stops
// cleanly within a second on SIGINT or SIGTERM, with clients connected or not. Unlike the
// server inside the game it lets one address hold only a few connections, so a single
// peer cannot take every slot, keeps the last seats for addresses with at most one
// connection, and closes connections that only look around in the lobby for too long.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "core/BuildInfo.h"
#include "core/DataPaths.h"
#include "net/NetSystem.h"
#include "net/Protocol.h"
#include "net/server/Server.h"

namespace {

// The total stays well below select()'s 1024 descriptors.
constexpr size_t kMaxConnections = 512;
constexpr size_t kDefaultPerAddress = 16;
constexpr size_t kMaxReservedSeats = 16;
constexpr long kDefaultIdleTimeout = 600;
constexpr long kMaxIdleTimeout = 86400;

// Of 512 seats 16 are kept for newcomers; a small server keeps an eighth.
size_t ReservedSeats(size_t maxConnections)
{
    return std::min(kMaxReservedSeats, maxConnections / 8);
}

struct Options {
    uint16_t port = kDefaultRacePort;
    size_t maxConnections = kMaxConnections;
    size_t maxPerAddress = kDefaultPerAddress;
    uint32_t idleTimeout = kDefaultIdleTimeout;
    std::string levelDir;
    bool multiGame = false;
    size_t bots = 0;
    int botSkill = 0;
    bool help = false;
    bool version = false;
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(
        out,
        "Aufruf: qublo-server [--port N] [--levels ORDNER] [--multi-game] [--bots N] [--bot-skill S]\n"
        "                    [--max-connections N] [--max-per-address N] [--idle-timeout S]\n"
        "                    [--help] [--version]\n"
        "  --port N               TCP-Port, Vorgabe %u (0: ein freier Port)\n"
        "  --levels ORDNER        Ordner der Rennlevel (*.txt), Vorgabe: Data/Levels/race/ neben dem Programm\n"
        "  --multi-game           mehrere Spiele zugleich und eine Lobby; sonst ein Spiel wie im Spiel selbst\n"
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
        static_cast<unsigned>(kDefaultRacePort), kMaxConnections, kMaxConnections, kMaxConnections, kDefaultPerAddress,
        kMaxConnections, ReservedSeats(kMaxConnections), kMaxReservedSeats, kMaxIdleTimeout, kDefaultIdleTimeout,
        static_cast<unsigned>(CJoinGuard::kMaxPenalty));
}

bool ParsePort(const char* text, uint16_t& port)
{
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

// A whole number from `low` to `high`.
bool ParseCount(const char* text, long low, long high, long& value)
{
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--multi-game") {
            options.multiGame = true;
        } else if (arg == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], options.port)) {
                std::fprintf(stderr, "Ungueltiger Port: %s\n", argv[i]);
                return false;
            }
        } else if (arg == "--bots" && i + 1 < argc) {
            long value = 0;
            if (!ParseCount(argv[++i], 0, static_cast<long>(ServerEnvironment::kMaxBots), value)) {
                std::fprintf(stderr, "Ungueltige Zahl von Bots (0 bis %zu): %s\n", ServerEnvironment::kMaxBots,
                             argv[i]);
                return false;
            }
            options.bots = static_cast<size_t>(value);
        } else if (arg == "--bot-skill" && i + 1 < argc) {
            long value = 0;
            if (!ParseCount(argv[++i], 0, 3, value)) {
                std::fprintf(stderr, "Ungueltiges Koennen der Bots (0 bis 3): %s\n", argv[i]);
                return false;
            }
            options.botSkill = static_cast<int>(value);
        } else if ((arg == "--max-connections" || arg == "--max-per-address") && i + 1 < argc) {
            long value = 0;
            if (!ParseCount(argv[++i], 1, static_cast<long>(kMaxConnections), value)) {
                std::fprintf(stderr, "Ungueltige Anzahl fuer %s: %s\n", arg.c_str(), argv[i]);
                return false;
            }
            (arg == "--max-connections" ? options.maxConnections : options.maxPerAddress) = static_cast<size_t>(value);
        } else if (arg == "--idle-timeout" && i + 1 < argc) {
            long value = 0;
            if (!ParseCount(argv[++i], 0, kMaxIdleTimeout, value)) {
                std::fprintf(stderr, "Ungueltige Sekundenzahl fuer --idle-timeout (0 bis %ld): %s\n", kMaxIdleTimeout,
                             argv[i]);
                return false;
            }
            options.idleTimeout = static_cast<uint32_t>(value);
        } else if (arg == "--levels" && i + 1 < argc) {
            options.levelDir = argv[++i];
        } else {
            std::fprintf(stderr, "Unbekannte Option: %s\n", arg.c_str());
            return false;
        }
    }
    return true;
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

std::mutex logMutex;

void LogLine(const std::string& line)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    std::lock_guard<std::mutex> lock(logMutex);
    std::printf("[%s] %s\n", stamp, line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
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
    env.log = &LogLine;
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
        std::fprintf(stderr, "Server-Thread konnte nicht gestartet werden\n");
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
