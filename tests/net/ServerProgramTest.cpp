// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dedicated server as a player runs it: options, log lines, serving a race, and a
// clean stop on SIGINT and SIGTERM with clients connected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "net/ClientRequests.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "support/DedicatedServer.h"
#include "support/Port.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Built from QUBLO_BIN_DIR, so the tests run the freshly built binary and not one found on PATH.
const std::string kServer = std::string(QUBLO_BIN_DIR) + "/qublo-server";

class ServerProgram : public ::testing::Test {
protected:
    // Each run writes its output to a folder of its own, so no run reads another's log.
    std::unique_ptr<Process> Run(std::vector<std::string> args)
    {
        Process::Options options;
        options.args = {kServer};
        options.args.insert(options.args.end(), args.begin(), args.end());
        outputs.push_back(std::make_unique<TempDir>());
        options.outputDir = outputs.back()->Path().string();
        return std::make_unique<Process>(options);
    }
    // The port from the "listening" log line.
    uint16_t WaitForPort(Process& server) { return WaitForListeningPort(server, 10s); }

    // Kept until the fixture is destroyed, so each output folder lives as long as the test that
    // reads it.
    std::vector<std::unique_ptr<TempDir>> outputs;
    // Two race levels; the startup log line reports this count.
    LevelFolder levels{2};
};

TEST_F(ServerProgram, HelpAndBadOptions)
{
    auto help = Run({"--help"});
    // Usage goes to standard output with status 0. Every refused option below ends with status 2
    // and its message on standard error.
    EXPECT_EQ(help->Wait(10s), 0);
    EXPECT_NE(help->Stdout().find("--multi-game"), std::string::npos);
    EXPECT_NE(help->Stdout().find("qublo-server --bots 3"), std::string::npos);
    EXPECT_NE(help->Stdout().find("--max-per-address N"), std::string::npos) << help->Stdout();
    EXPECT_NE(help->Stdout().find("--max-connections N"), std::string::npos) << help->Stdout();
    EXPECT_NE(help->Stdout().find("0 Anfaenger"), std::string::npos) << help->Stdout();
    EXPECT_NE(help->Stdout().find("--idle-timeout S"), std::string::npos) << help->Stdout();
    EXPECT_NE(help->Stdout().find("Falsche Passwoerter"), std::string::npos) << help->Stdout();

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The same checks as in the config file, but named with the leading "--". Trailing junk such
    // as "12x" or "4x" is refused, and so is "-1" for counts that cannot be negative; it is not
    // wrapped into a large number.
    const Case cases[] = {
        {{"--bogus"}, "Unbekannte Option: --bogus"},
        {{"--port", "70000"}, "Ungueltiger Port: 70000"},
        {{"--port", "12x"}, "Ungueltiger Port: 12x"},
        {{"--port"}, "Option --port braucht einen Wert"},
        {{"stray"}, "Unbekannte Option: stray"},
        {{"--bind", "localhost"}, "Ungueltige Adresse fuer --bind (eine IPv4-Adresse wie 127.0.0.1): localhost"},
        {{"--bots", "16"}, "Ungueltige Zahl von Bots (0 bis 15): 16"},
        {{"--bots", "-1"}, "Ungueltige Zahl von Bots (0 bis 15): -1"},
        {{"--bot-skill", "4"}, "Ungueltiges Koennen der Bots (0 bis 3): 4"},
        {{"--bot-skill", "-1"}, "Ungueltiges Koennen der Bots (0 bis 3): -1"},
        {{"--max-connections", "513"}, "Ungueltige Anzahl fuer --max-connections: 513"},
        {{"--max-per-address", "0"}, "Ungueltige Anzahl fuer --max-per-address: 0"},
        {{"--max-per-address", "4x"}, "Ungueltige Anzahl fuer --max-per-address: 4x"},
        {{"--idle-timeout", "-1"}, "Ungueltige Sekundenzahl fuer --idle-timeout (0 bis 86400): -1"},
        {{"--idle-timeout", "86401"}, "Ungueltige Sekundenzahl fuer --idle-timeout (0 bis 86400): 86401"},
    };
    for (const Case& c : cases) {
        auto bad = Run(c.args);
        EXPECT_EQ(bad->Wait(10s), 2) << c.message;
        EXPECT_NE(bad->Stderr().find(c.message), std::string::npos) << bad->Stderr();
    }
}

TEST_F(ServerProgram, ServesARaceAndLogsIt)
{
    // Port 0 lets the system choose a free port, read back from the log, so runs never collide on
    // a fixed port.
    auto server = Run({"--port", "0", "--levels", levels.Path(), "--multi-game"});
    const uint16_t port = WaitForPort(*server);
    ASSERT_NE(port, 0) << server->Stdout();

    SocketClient client(port);
    Messages answers;
    // Token 0 for the first request; the hello answer carries the token used for everything after
    // it.
    ASSERT_TRUE(client.Exchange(0, List(EncodeRequest(HelloRequest{PlayerName::FromString("SOLO")})), answers));
    HelloAnswer hello;
    ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
    CreateGameRequest create;
    // The newline inside the name must come out as '?' in the log, so a name cannot start a forged
    // log line.
    create.name = GameName::FromString("Nacht\nrennen");
    create.maxPlayers = 2;
    // Create, add level 1, then Ready in one exchange. The answers begin with CreateGame and
    // include the map, byte for byte the content of level 1's file.
    ASSERT_TRUE(
        client.Exchange(hello.token,
                        List(EncodeRequest(create), EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {1}}),
                             EncodeRequest(MessageType::Ready)),
                        answers));
    EXPECT_EQ(TypeOf(*answers[0]), static_cast<uint8_t>(MessageType::CreateGame));
    std::vector<uint8_t> map;
    ASSERT_NE(Find(answers, MessageType::MapFile), nullptr);
    ASSERT_TRUE(DecodeMapFileAnswer(*Find(answers, MessageType::MapFile), map));
    EXPECT_EQ(std::string(map.begin(), map.end()), levels.Content(1));
    client.Close();

    // The connection's end is logged last, after the game it left was closed.
    ASSERT_TRUE(Eventually([&] { return server->Stdout().find("Verbindung 1 (127.0.0.1:") != std::string::npos; }));
    const std::string log = server->Stdout();
    EXPECT_NE(log.find("Rennlevel aus " + levels.Path() + ": 2, mehrere Spiele"), std::string::npos) << log;
    EXPECT_NE(log.find("Verbindung 1 von 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Nacht?rennen\" erstellt von Spieler 1"), std::string::npos) << log; // no line break injected
    EXPECT_NE(log.find("Runde 1 von 1 startet"), std::string::npos) << log;
    // Games count from 0, while connections and players count from 1.
    EXPECT_NE(log.find("Spiel 0 geschlossen"), std::string::npos) << log;
    server->Signal(SIGTERM);
    // A clean SIGTERM stop ends with status 0.
    EXPECT_EQ(server->Wait(10s), 0);
}

// Sixteen connections from one address by default, as many as asked for otherwise; the
// next one from there is closed at once and logged.
TEST_F(ServerProgram, OneAddressHoldsAtMostItsShareOfConnections)
{
    struct Case {
        std::vector<std::string> args;
        size_t allowed;
    };
    // No option means the default of 16; "--max-per-address 3" allows 3.
    const Case cases[] = {{{}, 16}, {{"--max-per-address", "3"}, 3}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--port", "0", "--levels", levels.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto server = Run(args);
        const uint16_t port = WaitForPort(*server);
        ASSERT_NE(port, 0) << server->Stdout();
        std::vector<std::unique_ptr<SocketClient>> held;
        for (size_t i = 0; i < c.allowed; ++i) {
            held.push_back(std::make_unique<SocketClient>(port, "127.0.0.4"));
            Messages answers;
            ASSERT_TRUE(held.back()->Exchange(0, List(EncodeRequest(HelloRequest{})), answers)) << i;
        }
        SocketClient oneMore(port, "127.0.0.4");
        // The refused connection is logged without a connection number, unlike accepted ones.
        EXPECT_TRUE(oneMore.WaitClosed(5s)) << c.allowed;
        EXPECT_NE(server->Stdout().find("Verbindung von 127.0.0.4:"), std::string::npos) << server->Stdout();
        // Another address is still served, so the limit is per address and not in total.
        SocketClient elsewhere(port, "127.0.0.5");
        Messages answers;
        EXPECT_TRUE(elsewhere.Exchange(0, List(EncodeRequest(HelloRequest{})), answers));
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(10s), 0);
    }
}

// Of 16 seats the last two are kept for addresses with at most one connection, and a
// connection that only asks for the time is closed after --idle-timeout seconds.
TEST_F(ServerProgram, KeepsSeatsForNewcomersAndClosesConnectionsThatOnlyLookAround)
{
    auto server = Run({"--port", "0", "--levels", levels.Path(), "--max-connections", "16", "--idle-timeout", "1"});
    const uint16_t port = WaitForPort(*server);
    ASSERT_NE(port, 0) << server->Stdout();
    std::vector<std::unique_ptr<SocketClient>> held;
    // 14 connections from one address fill 16 seats minus the 2 kept back. That stays below the
    // default per-address limit of 16, so the next refusal can only come from the kept seats.
    for (int i = 0; i < 14; ++i) {
        held.push_back(std::make_unique<SocketClient>(port, "127.0.0.6"));
        Messages answers;
        ASSERT_TRUE(held.back()->Exchange(0, List(EncodeRequest(HelloRequest{})), answers)) << i;
    }
    SocketClient busy(port, "127.0.0.6");
    EXPECT_TRUE(busy.WaitClosed(5s));
    SocketClient newcomer(port, "127.0.0.7");
    Messages answers;
    ASSERT_TRUE(newcomer.Exchange(0, List(EncodeRequest(HelloRequest{})), answers));
    HelloAnswer hello;
    ASSERT_TRUE(DecodeAnswer(*answers[0], hello));
    const auto deadline = Clock::now() + 10s;
    // Only Time requests, every 100 ms, until the server closes the connection or 10 s pass. With
    // --idle-timeout 1 the close is expected after about a second, long before that deadline.
    while (Clock::now() < deadline && newcomer.Exchange(hello.token, List(EncodeRequest(MessageType::Time)), answers)) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(newcomer.WaitClosed(1s));
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(10s), 0);
    EXPECT_NE(server->Stdout().find("die letzten 2 Plaetze"), std::string::npos) << server->Stdout();
    EXPECT_NE(server->Stdout().find("nur Zeit- und Listenabfragen"), std::string::npos) << server->Stdout();
}

TEST_F(ServerProgram, StopsWithinASecondOnEitherSignalWithClientsConnected)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        auto server = Run({"--port", "0", "--levels", levels.Path()});
        const uint16_t port = WaitForPort(*server);
        ASSERT_NE(port, 0) << server->Stdout();
        // One client never sends anything and one completes a hello. The wait for the second
        // connection's log line makes sure both were accepted before the signal.
        SocketClient silent(port);
        SocketClient talking(port);
        Messages answers;
        ASSERT_TRUE(talking.Exchange(0, List(EncodeRequest(HelloRequest{})), answers));
        ASSERT_TRUE(Eventually([&] { return server->Stdout().find("Verbindung 2 von") != std::string::npos; }));

        // Timed up to the last log line, written once every thread has been joined: a
        // sanitizer build adds its own checks at the exit that follows.
        const auto start = Clock::now();
        server->Signal(signal);
        // The timeout of 5 s only bounds the wait. The expectation two lines down requires the
        // stop within 1 s.
        ASSERT_TRUE(Eventually([&] { return server->Stdout().find("Server beendet") != std::string::npos; }, 5s));
        const auto took = Clock::now() - start;
        EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        ASSERT_EQ(server->Wait(10s), 0) << server->Stdout() << server->Stderr();
        EXPECT_NE(server->Stdout().find(signal == SIGINT ? "SIGINT" : "SIGTERM"), std::string::npos);
        // Clients still connected are closed by the stop, even one that never spoke.
        EXPECT_TRUE(silent.WaitClosed(1s));
    }
}

TEST_F(ServerProgram, APortInUseEndsWithStatusOne)
{
    auto first = Run({"--port", "0", "--levels", levels.Path()});
    const uint16_t port = WaitForPort(*first);
    ASSERT_NE(port, 0);
    auto second = Run({"--port", std::to_string(port), "--levels", levels.Path()});
    // A port that cannot be opened ends with status 1, apart from the 2 for bad options.
    EXPECT_EQ(second->Wait(10s), 1);
    EXPECT_NE(second->Stderr().find("kann nicht geoeffnet werden"), std::string::npos) << second->Stderr();
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(10s), 0);
}

// Bots a newcomer can beat unless the command line asks for others.
TEST_F(ServerProgram, BotsAreBeginnersUnlessASkillIsGiven)
{
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {{"--bots", "3"}, "Bots pro Spiel: 3, Koennen 0"},
        {{"--bot-skill", "3", "--bots", "2"}, "Bots pro Spiel: 2, Koennen 3"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--port", "0", "--levels", levels.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto server = Run(args);
        ASSERT_NE(WaitForPort(*server), 0) << server->Stderr();
        EXPECT_NE(server->Stdout().find(c.line), std::string::npos) << server->Stdout();
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(10s), 0);
    }
}

// The service's way: settings from a file, the command line over them; a bad file is
// named by file and line, without the usage.
TEST_F(ServerProgram, ReadsItsConfigFileAndNamesABadLine)
{
    TempDir dir;
    dir.Write("server.conf",
              "# race server\nport = 12345\nlevels = " + levels.Path() + "\nmulti-game = yes\nbots = 2\n");
    // The file asks for port 12345, but "--port=0" after it wins, so the system picks the port.
    // Levels and bots still come from the file.
    auto server = Run({"--config", dir.File("server.conf"), "--port=0"});
    const uint16_t port = WaitForPort(*server);
    ASSERT_NE(port, 0) << server->Stderr();
    EXPECT_NE(port, kDefaultRacePort);
    EXPECT_NE(server->Stdout().find("Rennlevel aus " + levels.Path() + ": 2, mehrere Spiele"), std::string::npos)
        << server->Stdout();
    EXPECT_NE(server->Stdout().find("Bots pro Spiel: 2, Koennen 0"), std::string::npos) << server->Stdout();
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(10s), 0);

    dir.Write("bad.conf", "# race server\nport = 70000\n");
    auto bad = Run({"--config", dir.File("bad.conf"), "--port", "0"});
    // A bad line in the file ends with status 2, like a bad option.
    EXPECT_EQ(bad->Wait(10s), 2);
    // Standard error holds exactly the file:line message and standard output stays empty: no usage
    // text and no progress lines.
    EXPECT_EQ(bad->Stderr(), dir.File("bad.conf") + ":2: Ungueltiger Port: 70000\n");
    EXPECT_EQ(bad->Stdout(), "");
}

// Bound to one loopback address, the server cannot be reached through another.
TEST_F(ServerProgram, ListensOnlyOnTheBoundAddress)
{
    auto server = Run({"--port", "0", "--levels", levels.Path(), "--bind", "127.0.0.2"});
    const uint16_t port = WaitForPort(*server);
    ASSERT_NE(port, 0) << server->Stdout() << server->Stderr();
    EXPECT_NE(server->Stdout().find("Server lauscht auf Port " + std::to_string(port) + ", Adresse 127.0.0.2"),
              std::string::npos)
        << server->Stdout();
    SocketClient bound(port, nullptr, "127.0.0.2");
    Messages answers;
    EXPECT_TRUE(bound.Exchange(0, List(EncodeRequest(HelloRequest{})), answers));
    SocketClient other(port, nullptr, "127.0.0.1");
    EXPECT_FALSE(other.Connected());
    // Connections on the bound address are taken one after another, and stopping still works.
    SocketClient second(port, nullptr, "127.0.0.2");
    EXPECT_TRUE(second.Exchange(0, List(EncodeRequest(HelloRequest{})), answers));
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(10s), 0) << server->Stdout();
}

TEST_F(ServerProgram, AnAddressItCannotBindEndsWithStatusOne)
{
    HeldPort held; // on 127.0.0.1
    ASSERT_NE(held.port, 0);
    auto server = Run({"--port", std::to_string(held.port), "--levels", levels.Path(), "--bind", "127.0.0.1"});
    // The server fails at binding with status 1. Its message names both the port and the address.
    EXPECT_EQ(server->Wait(10s), 1);
    EXPECT_NE(server->Stderr().find("Port " + std::to_string(held.port) + " auf 127.0.0.1 kann nicht geoeffnet werden"),
              std::string::npos)
        << server->Stderr();
}

// Progress lines on standard output, errors on standard error, each stamped with the
// time unless its stream is the journal that JOURNAL_STREAM names ("device:inode").
TEST_F(ServerProgram, StampsOnlyTheStreamsThatAreNotTheJournal)
{
    // The held port makes every run fail the same way after one progress line. Each stream then
    // holds exactly one known line.
    HeldPort held;
    ASSERT_NE(held.port, 0);
    enum EStream { STREAM_NONE, STREAM_OUT, STREAM_ERR, STREAM_BOGUS };
    for (const EStream journal : {STREAM_NONE, STREAM_OUT, STREAM_ERR, STREAM_BOGUS}) {
        // Both files exist before the server starts, so their device and inode can be read for
        // JOURNAL_STREAM first.
        outputs.push_back(std::make_unique<TempDir>());
        const TempDir& out = *outputs.back();
        out.Write("stdout.txt", "");
        out.Write("stderr.txt", "");
        auto id = [&](const char* name) {
            struct stat info = {};
            stat(out.File(name).c_str(), &info);
            return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        };
        Process::Options options;
        options.args = {kServer, "--port", std::to_string(held.port), "--levels", levels.Path()};
        options.outputDir = out.Path().string();
        // Any JOURNAL_STREAM inherited from the test runner is removed, so the unset case really
        // has none. "1:2" names neither file, so that run must stamp both streams.
        options.unsetEnv = {"JOURNAL_STREAM"};
        if (journal != STREAM_NONE) {
            options.setEnv["JOURNAL_STREAM"] = journal == STREAM_OUT   ? id("stdout.txt")
                                               : journal == STREAM_ERR ? id("stderr.txt")
                                                                       : "1:2";
        }
        Process server(options);
        ASSERT_EQ(server.Wait(10s), 1) << journal;
        const std::string progress = "Rennlevel aus " + levels.Path() + ": 2, ein Spiel\n";
        const std::string error = "Port " + std::to_string(held.port) + " kann nicht geoeffnet werden: ";
        // "[HH:MM:SS] " is 11 characters: two brackets, eight for the time, one space. Hence
        // substr(11) and the error expected at offset 11.
        const std::regex stamp("^\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\] ");
        const std::string stdoutText = server.Stdout();
        const std::string stderrText = server.Stderr();
        if (journal == STREAM_OUT) {
            EXPECT_EQ(stdoutText, progress) << journal;
        } else {
            EXPECT_TRUE(std::regex_search(stdoutText, stamp)) << stdoutText;
            EXPECT_EQ(stdoutText.substr(11), progress) << journal;
        }
        if (journal == STREAM_ERR) {
            // The stream the journal reads gets a "<3>" prefix and no time stamp.
            EXPECT_EQ(stderrText.rfind("<3>" + error, 0), 0u) << stderrText; // the journal's priority "error"
        } else {
            EXPECT_TRUE(std::regex_search(stderrText, stamp)) << stderrText;
            EXPECT_EQ(stderrText.find(error), 11u) << stderrText;
        }
        // In every case standard error holds exactly one line.
        EXPECT_EQ(Occurrences(stderrText, "\n"), 1u) << stderrText;
    }
}

TEST_F(ServerProgram, DefaultLevelsLieNextToTheProgram)
{
    auto server = Run({"--port", "0"});
    ASSERT_NE(WaitForPort(*server), 0);
    // canonical resolves links, so the expected folder sits beside the real binary. The logged
    // path keeps its trailing slash.
    const std::string expected = (std::filesystem::canonical(kServer).parent_path() / "Data/Levels/race/").string();
    EXPECT_NE(server->Stdout().find("Rennlevel aus " + expected), std::string::npos) << server->Stdout();
    // SIGINT is answered with status 0, just like SIGTERM.
    server->Signal(SIGINT);
    EXPECT_EQ(server->Wait(10s), 0);
}

} // namespace
