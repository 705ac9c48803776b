// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qublo-server-load: simulated racers against a dedicated server in multi-game mode.
//
//   qublo-server-load --server PATH [--racers N] [--seconds S] [--game-size G]
//   qublo-server-load --port P [--pid PID] [--racers N] [--seconds S] [--game-size G]
//                     [--seats N] [--rounds R]
//   ... --churn [--report-every S] [--seed N]
//   ... --chat-flood [--after S]
//
// With --server it starts PATH itself (multi-game, a free port, one generated level) and
// stops it afterwards; with --port it uses a server already running on this machine
// (loopback only) and, given --pid, reports that process's figures.
//
// Every racer logs in, the first of each group creates a game of up to G (8) racers and
// the rest join it (a game has G seats unless --seats gives more, room a server started
// with --bots fills with bots; R rounds of the first level, 1 unless --rounds says more);
// all get ready, so the race runs. Then each racer sends a batch with Time and StateUpdate every 100 ms (spread evenly
// over the 100 ms) and measures the time to the whole answer batch. Reported: answers per second, p50/p99/max answer
// latency, the server's CPU time over the measured window and its peak resident memory.
//
// --chat-flood adds one more member to the first game that sends full batches of 255
// chat lines of 255 bytes as fast as the server answers, from its own thread, while the
// racers race. With or without it the run counts the racers the server dropped (exit
// status 1 when any was), and given the server's process it prints the server's resident
// memory before the racers came, every 5 s, at its peak and S seconds (30) after every
// connection has closed.
//
// --churn runs racers that come and go instead (Churn.h): a table of the server's
// descriptors, threads, memory and the answers' latency every --report-every seconds
// (60), and exit status 1 on a malformed answer, a racer dropped unasked, or descriptors
// or threads that do not come back to their level before the first racer.
//
// Racers connect from 127.1.0.1 to 127.1.0.64 in turn, so the server's limit of
// connections per address does not turn them away.
#include <getopt.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Churn.h"
#include "LoadSupport.h"
#include "net/ClientRequests.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

struct Options {
    std::string serverPath;
    uint16_t port = 0;
    pid_t pid = 0;
    int racers = 64;
    int seconds = 10;
    int gameSize = 8;
    int seats = 0; // 0: the game size
    int rounds = 1;
    bool churn = false;
    bool chatFlood = false;
    int afterSeconds = 30;
    int reportSeconds = 60;
    unsigned seed = 1;
    bool help = false;
};

struct Racer {
    int fd = -1;
    uint32_t token = 0;
    uint16_t id = 0;
    std::vector<uint8_t> in;
    bool waiting = false;
    Clock::time_point sentAt;
    Clock::time_point nextSend;
    float phase = 0;
    bool dropped = false;
};

// The flooding member: its socket, and what its thread counted.
struct Flooder {
    int fd = -1;
    uint32_t token = 0;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> batches{0};
    std::atomic<uint64_t> echoed{0}; // its own lines the server relayed back
    std::atomic<bool> dropped{false};
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(
        out,
        "Aufruf: qublo-server-load (--server PFAD | --port P [--pid PID]) [--racers N] [--seconds S]\n"
        "                         [--game-size G] [--seats N] [--rounds R] [--churn [--report-every S] [--seed N]]\n"
        "                         [--chat-flood] [--after S]\n");
}

// A whole number, or false.
bool ParseNumber(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && errno == 0 && *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    enum { OPTION_SERVER = 256, OPTION_HELP, OPTION_CHURN, OPTION_CHAT_FLOOD, OPTION_FIRST_NUMBER };
    // The numeric options, in the order of their option values from OPTION_FIRST_NUMBER on.
    const std::pair<const char*, std::function<void(long)>> numbers[] = {
        {"port", [&](long v) { options.port = static_cast<uint16_t>(v); }},
        {"pid", [&](long v) { options.pid = static_cast<pid_t>(v); }},
        {"racers", [&](long v) { options.racers = static_cast<int>(v); }},
        {"seconds", [&](long v) { options.seconds = static_cast<int>(v); }},
        {"game-size", [&](long v) { options.gameSize = static_cast<int>(v); }},
        {"seats", [&](long v) { options.seats = static_cast<int>(v); }},
        {"rounds", [&](long v) { options.rounds = static_cast<int>(v); }},
        {"report-every", [&](long v) { options.reportSeconds = static_cast<int>(v); }},
        {"after", [&](long v) { options.afterSeconds = static_cast<int>(v); }},
        {"seed", [&](long v) { options.seed = static_cast<unsigned>(v); }},
    };
    std::vector<option> longOptions = {
        {"server", required_argument, nullptr, OPTION_SERVER},
        {"help", no_argument, nullptr, OPTION_HELP},
        {"churn", no_argument, nullptr, OPTION_CHURN},
        {"chat-flood", no_argument, nullptr, OPTION_CHAT_FLOOD},
    };
    for (size_t i = 0; i < std::size(numbers); ++i) {
        longOptions.push_back(
            {numbers[i].first, required_argument, nullptr, OPTION_FIRST_NUMBER + static_cast<int>(i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;
    while (true) {
        const int found = getopt_long(argc, argv, "", longOptions.data(), nullptr);
        if (found == -1) {
            break;
        }
        long value = 0;
        if (found == OPTION_SERVER) {
            options.serverPath = optarg;
        } else if (found == OPTION_HELP || found == OPTION_CHURN || found == OPTION_CHAT_FLOOD) {
            (found == OPTION_HELP ? options.help : found == OPTION_CHURN ? options.churn : options.chatFlood) = true;
        } else if (found >= OPTION_FIRST_NUMBER && found < OPTION_FIRST_NUMBER + static_cast<int>(std::size(numbers)) &&
                   ParseNumber(optarg, value) && value >= 0) {
            numbers[found - OPTION_FIRST_NUMBER].second(value);
        } else {
            std::fprintf(stderr, "Unbekannte Option oder ungueltiger Wert: %s\n", argv[optind - 1]);
            return false;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "Unbekannte Option: %s\n", argv[optind]);
        return false;
    }
    return options.help ||
           ((!options.serverPath.empty() || options.port != 0) && options.racers > 0 && options.racers <= 500 &&
            options.seconds > 0 && options.gameSize > 0 && options.gameSize <= 255 && options.reportSeconds > 0 &&
            options.seats >= 0 && options.seats <= 255 && options.rounds > 0 && options.rounds <= 255 &&
            options.afterSeconds >= 0 && options.gameSize < 255);
}

// Takes one whole answer batch off the front of the racer's input, if there is one.
bool TakeBatch(Racer& racer, Messages& out)
{
    BatchHeader header;
    const ETake taken = TakeBatch(racer.in, header, out);
    if (taken == ETake::MALFORMED) {
        Fail("malformed answer");
    }
    return taken == ETake::BATCH;
}

// Blocking exchange used while setting up.
Messages Exchange(Racer& racer, Messages requests)
{
    if (!SendAll(racer.fd, Batch(racer.token, requests))) {
        Fail("send failed during set-up");
    }
    Messages answers;
    const auto end = Clock::now() + 10s;
    while (!TakeBatch(racer, answers)) {
        pollfd in = {racer.fd, POLLIN, 0};
        if (Clock::now() > end || poll(&in, 1, 1000) < 0) {
            Fail("no answer during set-up");
        }
        uint8_t buffer[65536];
        const ssize_t got = recv(racer.fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            Fail("server closed a connection during set-up");
        }
        if (got > 0) {
            racer.in.insert(racer.in.end(), buffer, buffer + got);
        }
    }
    return answers;
}

// The flooder logs in and joins the first game before anyone is ready, so it is a member
// of a race from its first round.
void SetUpRaces(std::vector<Racer>& racers, int gameSize, int seats, int rounds, Racer* flooder)
{
    for (size_t i = 0; i < racers.size(); ++i) {
        Racer& racer = racers[i];
        char name[16];
        std::snprintf(name, sizeof name, "LOAD%d", static_cast<int>(i));
        Messages hello;
        hello.push_back(EncodeRequest(HelloRequest{PlayerName::FromString(name)}));
        const auto answers = Exchange(racer, std::move(hello));
        HelloAnswer login;
        if (answers.empty() || !DecodeAnswer(*answers[0], login)) {
            Fail("log-in refused");
        }
        racer.token = login.token;
        racer.id = login.playerId;
    }
    for (size_t first = 0; first < racers.size(); first += static_cast<size_t>(gameSize)) {
        const size_t last = std::min(racers.size(), first + static_cast<size_t>(gameSize));
        CreateGameRequest create;
        create.name = GameName::FromString("LOAD" + std::to_string(first / gameSize));
        create.maxPlayers = static_cast<uint8_t>(std::max(gameSize + (flooder != nullptr ? 1 : 0), seats));
        create.lateJoin = 1;
        create.spectatorsAllowed = 1;
        Messages requests;
        requests.push_back(EncodeRequest(create));
        requests.push_back(EncodeRequest(
            ConfigureLevelsRequest{ELevelsMode::Add, std::vector<uint8_t>(static_cast<size_t>(rounds), 0)}));
        const auto created = Exchange(racers[first], std::move(requests));
        uint16_t gameId = 0;
        if (created.empty() || created[0]->GetData()[3] != 1 || !DecodeU16Answer(*created[0], gameId)) {
            Fail("game creation refused");
        }
        for (size_t i = first + 1; i < last; ++i) {
            Messages join;
            join.push_back(EncodeRequest(JoinGameRequest{gameId, {}}));
            const auto joined = Exchange(racers[i], std::move(join));
            if (joined.empty() || joined[0]->GetData()[3] != 1) {
                Fail("join refused");
            }
        }
        if (first == 0 && flooder != nullptr) {
            Messages hello;
            hello.push_back(EncodeRequest(HelloRequest{PlayerName::FromString("FLUT")}));
            const auto answers = Exchange(*flooder, std::move(hello));
            HelloAnswer login;
            if (answers.empty() || !DecodeAnswer(*answers[0], login)) {
                Fail("the flooder's log-in was refused");
            }
            flooder->token = login.token;
            Messages join;
            join.push_back(EncodeRequest(JoinGameRequest{gameId, {}}));
            const auto joined = Exchange(*flooder, std::move(join));
            if (joined.empty() || joined[0]->GetData()[3] != 1) {
                Fail("the flooder's join was refused");
            }
            Messages ready;
            ready.push_back(EncodeRequest(MessageType::Ready));
            Exchange(*flooder, std::move(ready));
        }
        for (size_t i = first; i < last; ++i) {
            Messages ready;
            ready.push_back(EncodeRequest(MessageType::Ready));
            Exchange(racers[i], std::move(ready));
        }
    }
}

std::vector<uint8_t> RaceBatch(Racer& racer)
{
    Messages messages;
    messages.push_back(EncodeRequest(MessageType::Time));
    messages.push_back(CirclingUpdate(racer.phase));
    return Batch(racer.token, messages);
}

// Full batches of the longest chat lines, each sent when the last one's answer is in.
void RunFlooder(Flooder& flooder)
{
    Messages lines;
    for (int i = 0; i < 255; ++i) {
        std::string text = "FLUT " + std::to_string(i) + " ";
        text.resize(255, 'x');
        lines.push_back(EncodeRequest(ChatRequest{ChatText::FromString(text)}));
    }
    const std::vector<uint8_t> batch = Batch(flooder.token, lines);
    std::vector<uint8_t> in;
    while (!flooder.stop.load()) {
        if (!SendAll(flooder.fd, batch)) {
            flooder.dropped = true;
            return;
        }
        flooder.batches.fetch_add(1);
        Messages answers;
        BatchHeader header;
        while (!flooder.stop.load()) {
            const ETake taken = TakeBatch(in, header, answers);
            if (taken == ETake::MALFORMED) {
                Fail("malformed answer to the flooder");
            }
            if (taken == ETake::BATCH) {
                break;
            }
            pollfd wait = {flooder.fd, POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0) {
                continue;
            }
            uint8_t buffer[65536];
            const ssize_t got = recv(flooder.fd, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                flooder.dropped = true;
                return;
            }
            if (got > 0) {
                in.insert(in.end(), buffer, buffer + got);
            }
        }
        for (const auto& answer : answers) {
            flooder.echoed.fetch_add(answer->GetData()[2] == static_cast<uint8_t>(MessageType::ChatLine) ? 1 : 0);
        }
    }
}

double Mib(long kb)
{
    return kb < 0 ? -1.0 : static_cast<double>(kb) / 1024.0;
}

// The server started here is stopped with SIGTERM and must end cleanly too.
int RunChurnAndStop(const Options& options, std::unique_ptr<Process> spawned, std::unique_ptr<TempDir> work)
{
    ChurnOptions churn;
    churn.port = options.port;
    churn.pid = options.pid;
    churn.racers = options.racers;
    churn.seconds = options.seconds;
    churn.gameSize = options.gameSize;
    churn.reportSeconds = options.reportSeconds;
    churn.seed = options.seed;
    int status = RunChurn(churn);
    if (spawned != nullptr) {
        spawned->Signal(SIGTERM);
        const std::optional<int> exit = spawned->Wait(60s);
        if (exit != 0) {
            std::printf("the server did not end cleanly after SIGTERM\n");
            status = 1;
        }
    }
    work.reset();
    return status;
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
    signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<TempDir> work;
    std::unique_ptr<Process> spawned;
    if (!options.serverPath.empty()) {
        work = std::make_unique<TempDir>();
        spawned = SpawnServer(options.serverPath, *work, options.port);
        options.pid = spawned->Pid();
    }

    if (options.churn) {
        return RunChurnAndStop(options, std::move(spawned), std::move(work));
    }

    const long rssBeforeKb = options.pid != 0 ? StatusValue(options.pid, "VmRSS") : -1;
    std::vector<Racer> racers(static_cast<size_t>(options.racers));
    for (size_t i = 0; i < racers.size(); ++i) {
        racers[i].fd = ConnectSpread(options.port, i);
        if (racers[i].fd < 0) {
            Fail("cannot connect to the server on loopback");
        }
    }
    Racer floodMember;
    if (options.chatFlood) {
        floodMember.fd = ConnectSpread(options.port, racers.size());
        if (floodMember.fd < 0) {
            Fail("cannot connect the flooder on loopback");
        }
    }
    SetUpRaces(racers, options.gameSize, options.seats, options.rounds, options.chatFlood ? &floodMember : nullptr);
    Flooder flooder;
    std::thread floodThread;
    if (options.chatFlood) {
        flooder.fd = floodMember.fd;
        flooder.token = floodMember.token;
        floodThread = std::thread([&flooder] { RunFlooder(flooder); });
    }
    std::vector<long> rssCurveKb; // every 5 s of the measured window
    auto nextSample = Clock::now();
    size_t droppedRacers = 0;

    const auto interval = 100ms;
    const auto start = Clock::now();
    const auto warmEnd = start + 1s;
    const auto end = warmEnd + std::chrono::seconds(options.seconds);
    for (size_t i = 0; i < racers.size(); ++i) {
        racers[i].nextSend = start + interval * static_cast<long>(i) / static_cast<long>(racers.size());
    }
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(options.racers) * 10 * static_cast<size_t>(options.seconds + 1));
    size_t answers = 0;
    size_t skipped = 0;
    size_t positionsSeen = 0;
    double cpuAtWarmEnd = -1;
    std::vector<pollfd> fds(racers.size());
    while (Clock::now() < end) {
        const auto now = Clock::now();
        if (cpuAtWarmEnd < 0 && now >= warmEnd && options.pid != 0) {
            cpuAtWarmEnd = CpuSeconds(options.pid);
        }
        if (options.pid != 0 && now >= nextSample) {
            rssCurveKb.push_back(StatusValue(options.pid, "VmRSS"));
            nextSample += 5s;
        }
        auto nextWake = end;
        for (Racer& racer : racers) {
            if (racer.dropped) continue;
            if (now >= racer.nextSend) {
                if (racer.waiting) {
                    ++skipped; // the answer to the last batch is still out: the client would wait too
                } else {
                    racer.sentAt = Clock::now();
                    if (SendAll(racer.fd, RaceBatch(racer))) {
                        racer.waiting = true;
                    } else {
                        racer.dropped = true;
                        ++droppedRacers;
                        continue;
                    }
                }
                racer.nextSend += interval;
            }
            nextWake = std::min(nextWake, racer.nextSend);
        }
        for (size_t i = 0; i < racers.size(); ++i) {
            fds[i] = pollfd{racers[i].dropped ? -1 : racers[i].fd, POLLIN, 0};
        }
        if (poll(fds.data(), fds.size(), PollTimeout(nextWake, std::numeric_limits<int>::max())) < 0 &&
            errno != EINTR) {
            Fail("poll failed");
        }
        const auto received = Clock::now();
        for (size_t i = 0; i < racers.size(); ++i) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            Racer& racer = racers[i];
            uint8_t buffer[65536];
            while (true) {
                const ssize_t got = recv(racer.fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    racer.in.insert(racer.in.end(), buffer, buffer + got);
                    continue;
                }
                if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    racer.dropped = true;
                    ++droppedRacers;
                }
                break;
            }
            Messages batch;
            while (!racer.dropped && TakeBatch(racer, batch)) {
                if (!racer.waiting) continue;
                racer.waiting = false;
                if (racer.sentAt >= warmEnd) {
                    ++answers;
                    latencies.push_back(std::chrono::duration<double, std::milli>(received - racer.sentAt).count());
                }
                for (const auto& message : batch) {
                    positionsSeen += message->GetData()[2] == static_cast<uint8_t>(MessageType::Positions) ? 1 : 0;
                }
            }
        }
    }
    const double window = std::chrono::duration<double>(Clock::now() - warmEnd).count();
    const double cpu = options.pid != 0 && cpuAtWarmEnd >= 0 ? CpuSeconds(options.pid) - cpuAtWarmEnd : -1;
    const long peakKb = options.pid != 0 ? StatusValue(options.pid, "VmHWM") : -1;
    const long threads = options.pid != 0 ? StatusValue(options.pid, "Threads") : -1;

    flooder.stop = true;
    if (floodThread.joinable()) {
        floodThread.join();
    }
    for (Racer& racer : racers) {
        close(racer.fd);
    }
    if (flooder.fd >= 0) {
        close(flooder.fd);
    }
    long rssAfterKb = -1;
    if (options.pid != 0) {
        std::this_thread::sleep_for(std::chrono::seconds(options.afterSeconds));
        rssAfterKb = StatusValue(options.pid, "VmRSS");
    }
    double stopMs = -1;
    if (spawned != nullptr) {
        const auto stopStart = Clock::now();
        spawned->Signal(SIGTERM);
        spawned->Wait(60s);
        stopMs = std::chrono::duration<double, std::milli>(Clock::now() - stopStart).count();
        spawned.reset();
        work.reset();
    }

    std::vector<double> sorted = latencies;
    const double p50 = Percentile(sorted, 0.50);
    const double p99 = Percentile(sorted, 0.99);
    const double worst = sorted.empty() ? 0 : *std::max_element(sorted.begin(), sorted.end());
    std::printf("racers %d in games of up to %d, measured %.1f s\n", options.racers, options.gameSize, window);
    std::printf("answers/s %.0f (expected %.0f), skipped ticks %zu, batches with positions %zu\n",
                static_cast<double>(answers) / window, options.racers * 10.0, skipped, positionsSeen);
    std::printf("latency ms: p50 %.3f  p99 %.3f  max %.3f\n", p50, p99, worst);
    if (options.pid != 0) {
        std::printf("server: cpu %.2f s over %.1f s = %.1f%% of one core, peak rss %.1f MiB, threads %ld\n", cpu,
                    window, 100.0 * cpu / window, static_cast<double>(peakKb) / 1024.0, threads);
        std::printf("server rss MiB: before %.1f, peak %.1f, %d s after everyone left %.1f (%.2fx the start)\n",
                    Mib(rssBeforeKb), Mib(peakKb), options.afterSeconds, Mib(rssAfterKb),
                    rssBeforeKb > 0 ? static_cast<double>(rssAfterKb) / static_cast<double>(rssBeforeKb) : -1.0);
        std::printf("server rss MiB every 5 s:");
        for (const long kb : rssCurveKb) {
            std::printf(" %.1f", Mib(kb));
        }
        std::printf("\n");
    }
    std::printf("dropped racers %zu of %d\n", droppedRacers, options.racers);
    if (options.chatFlood) {
        std::printf("flooder: %llu batches of 255 lines sent, %llu lines relayed back to it, %s\n",
                    static_cast<unsigned long long>(flooder.batches.load()),
                    static_cast<unsigned long long>(flooder.echoed.load()),
                    flooder.dropped.load() ? "dropped by the server" : "still connected");
    }
    if (stopMs >= 0) {
        std::printf("server stopped %.0f ms after SIGTERM\n", stopMs);
    }
    return droppedRacers == 0 ? 0 : 1;
}
