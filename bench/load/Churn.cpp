// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Churn.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "LoadSupport.h"
#include "net/ClientRequests.h"
#include "net/ServerAnswers.h"

namespace {

using namespace std::chrono_literals;

// Runs every racer from one thread: each pass of Run's loop lets Step connect, end or send for
// each racer, drains silent sockets, then PollAll sleeps until the next send or report and hands
// readable sockets to Receive. TakeAnswers cuts received bytes into batches and Handle moves the
// racer through login, lobby and game. The games map is this generator's own view of open games
// and how many of its racers sit in each; LeaveGameTable keeps it in step. A racer has at most one
// batch out, and latency runs from its send to the poll that found the answer.
constexpr auto kInterval = 100ms;
// A racer that is not racing repeats Ready at most this often.
constexpr auto kReadyRepeat = 2s;
constexpr auto kCreatorWait = 3s; // a new game waits this long for others to join
// A silent socket still open after this long counts as kept, which fails the run.
constexpr auto kSilentDropLimit = 30s;
// How long BackToBaseline keeps polling for the server's descriptors and threads to fall.
constexpr auto kBaselineWait = 30s;
// A created game gets one level-adding request per round, sent in the same batch as CreateGame.
constexpr int kRoundsPerGame = 3;

enum class EPhase { LOBBY, IN_GAME };
// The order matches the report's leave, close, mid and silnt columns, which print endings[0] to
// endings[3]; ENDING_COUNT bounds the random pick.
enum EEnding { ENDING_LEAVE_GAME, ENDING_CLOSE, ENDING_CLOSE_MID_BATCH, ENDING_SILENT, ENDING_COUNT };

// One connection's state; Fresh resets all of it at once when the racer is replaced.
struct Racer {
    // Negative after a failed connect or a failed send; the next Step then reconnects through
    // Fresh.
    int fd = -1;
    // Set for even racer indices; steady racers are never ended by their lifetime.
    bool steady = false;
    // Taken from the Hello answer, sent in each batch header, and every later answer's header must
    // carry it back.
    uint32_t token = 0;
    bool loggedIn = false;
    EPhase phase = EPhase::LOBBY;
    int32_t gameId = -1;
    int32_t joining = -1; // the game a JoinGame that is out asks for
    bool racing = false;  // the last answer held positions
    bool leave = false;   // LeaveGame goes with the next batch
    bool waiting = false; // an answer is due
    uint64_t batches = 0;
    float angle = 0;
    // nextSend is the racer's send schedule, sentAt the start of its latency, and readyAfter and
    // lastReady gate its Ready requests.
    Clock::time_point inGameSince, readyAfter, lastReady, lifeEnd, sentAt, nextSend;
    // Received bytes not yet taken as a whole batch.
    std::vector<uint8_t> in;
};

// A socket that stays open without sending; since is when it fell silent, to time how long the
// server took to drop it.
struct SilentPeer {
    int fd = -1;
    Clock::time_point since;
};

// members counts only this generator's racers; joinable goes false once a join is refused or a
// round starts.
struct OpenGame {
    int members = 0;
    bool joinable = true;
};

// -1 stands for a figure that could not be read.
struct ServerFigures {
    long fds = -1;
    long threads = -1;
    long rssKb = -1;
};

ServerFigures ReadFigures(pid_t pid)
{
    // Without a server process every figure stays -1.
    if (pid == 0) {
        return {};
    }
    return {OpenDescriptors(pid), StatusValue(pid, "Threads"), StatusValue(pid, "VmRSS")};
}

class CChurn {
public:
    // Every random choice, from lifetimes to endings, draws from this one generator seeded by
    // options.seed.
    explicit CChurn(const ChurnOptions& options) : options(options), random(options.seed) { }
    int Run();

private:
    void Fresh(Racer& racer, size_t index, Clock::time_point now);
    void Step(Racer& racer, size_t index, Clock::time_point now);
    void Send(Racer& racer, Clock::time_point now);
    Messages Requests(Racer& racer, Clock::time_point now);
    void AskForGame(Racer& racer, Messages& requests);
    void AddRaceRequests(Racer& racer, Clock::time_point now, Messages& requests);
    void End(Racer& racer, size_t index, Clock::time_point now);
    void LeaveGameTable(Racer& racer);
    void Receive(Racer& racer, size_t index, Clock::time_point now);
    void TakeAnswers(Racer& racer, Clock::time_point now);
    void Handle(Racer& racer, const CMessage& message, Clock::time_point now);
    void OnRoundStart(Racer& racer, const CMessage& message);
    void WatchSilent(Clock::time_point now);
    void PollAll(Clock::time_point wake);
    void Report(double at);
    bool BackToBaseline();
    Clock::time_point LifeEnd(Clock::time_point now);
    // Draws uniformly from [0, 1); Chance(0.7) is true about 7 times in 10.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    const ChurnOptions options;
    std::mt19937 random;
    std::vector<Racer> racers;
    std::vector<SilentPeer> silent;
    // Keyed by the server's game id.
    std::map<uint16_t, OpenGame> games;
    uint64_t connectionsMade = 0;
    ServerFigures baseline;
    // Set by the first Report, as the reference for memory growth at the end.
    long rssAfterFirstPeriod = -1;
    ServerFigures last;

    // Cleared by each Report, so percentiles cover one period.
    std::vector<double> periodLatencies;
    std::vector<double> steadyLatencies; // racers that stay, in a game, over the whole run
    uint64_t periodAnswers = 0;
    uint64_t malformed = 0;
    uint64_t connectFailures = 0;
    uint64_t unexpectedCloses = 0;
    // Counted after a leave on a racer with no game has become a close.
    std::array<uint64_t, ENDING_COUNT> endings{};
    uint64_t silentDropped = 0;
    uint64_t silentKept = 0;
    double slowestSilentDrop = 0;
    Clock::time_point nextSilentWatch;
    Clock::time_point periodStart;
};

// A lifetime of 5 to 60 seconds, drawn in whole milliseconds.
Clock::time_point CChurn::LifeEnd(Clock::time_point now)
{
    return now + std::chrono::milliseconds(std::uniform_int_distribution<int>(5000, 60000)(random));
}

void CChurn::Fresh(Racer& racer, size_t index, Clock::time_point now)
{
    // Taken from the slot index, so a replacement keeps the kind of the racer it replaces.
    const bool steady = index % 2 == 0;
    racer = Racer();
    racer.steady = steady;
    // Counts every attempt, failed ones too; the count also picks the source address.
    racer.fd = ConnectSpread(options.port, connectionsMade++);
    if (racer.fd < 0) {
        ++connectFailures;
    }
    racer.lifeEnd = LifeEnd(now);
    // A first send 0 to 99 ms away keeps racers from starting in one burst.
    racer.nextSend = now + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 99)(random));
}

int CChurn::Run()
{
    baseline = ReadFigures(options.pid);
    const auto start = Clock::now();
    periodStart = start;
    racers.resize(static_cast<size_t>(options.racers));
    for (size_t i = 0; i < racers.size(); ++i) {
        Fresh(racers[i], i, start);
    }
    const auto end = start + std::chrono::seconds(options.seconds);
    auto nextReport = start + std::chrono::seconds(options.reportSeconds);
    std::printf("%6s %7s %6s %6s %5s %5s %5s %6s %5s %7s %8s %8s %8s %9s\n", "t s", "in game", "conns", "leave",
                "close", "mid", "silnt", "fds", "thrd", "rss MiB", "answ/s", "p50 ms", "p99 ms", "max ms");
    while (true) {
        const auto now = Clock::now();
        // Also reports once at the end, so last holds the final figures BackToBaseline prints.
        if (now >= nextReport || now >= end) {
            Report(std::chrono::duration<double>(now - start).count());
            nextReport += std::chrono::seconds(options.reportSeconds);
        }
        if (now >= end) {
            break;
        }
        // The earliest of the run's end, the next report and any racer's next send; read after
        // Step has moved the send times.
        auto wake = std::min(end, nextReport);
        for (size_t i = 0; i < racers.size(); ++i) {
            Step(racers[i], i, now);
            wake = std::min(wake, racers[i].nextSend);
        }
        WatchSilent(now);
        PollAll(wake);
    }
    return BackToBaseline() ? 0 : 1;
}

void CChurn::Step(Racer& racer, size_t index, Clock::time_point now)
{
    if (racer.fd < 0) {
        Fresh(racer, index, now); // connecting failed last time: try again
        return;
    }
    // A racer still waiting for its Hello answer runs past its lifetime until it is logged in.
    if (!racer.steady && now >= racer.lifeEnd && racer.loggedIn) {
        End(racer, index, now);
        return;
    }
    // Without an answer to the last batch the racer skips this slot. Example: nextSend at 1000 ms
    // and now at 1250 ms gives 250 / 100 + 1 = 3 intervals, so the next send is at 1300 ms.
    if (now >= racer.nextSend) {
        if (!racer.waiting) {
            Send(racer, now);
        }
        // Catch up by whole intervals: each racer keeps its own phase. Restarting late
        // racers from now lined them all up into one burst every interval, and an answer
        // then waited for the generator to send every other racer's batch first.
        racer.nextSend += kInterval * ((now - racer.nextSend) / kInterval + 1);
    }
}

void CChurn::Send(Racer& racer, Clock::time_point now)
{
    const Messages requests = Requests(racer, now);
    // Taken after building the requests, so encoding is not counted in the latency.
    racer.sentAt = Clock::now();
    // On a failed send the racer's game count is left as it is and the next Step reconnects.
    if (!SendAll(racer.fd, Batch(racer.token, requests))) {
        ++unexpectedCloses;
        close(racer.fd);
        racer.fd = -1;
        return;
    }
    // Set only once the whole batch is out.
    racer.waiting = true;
    ++racer.batches;
}

// Before login a batch holds Hello alone. After it, Time comes first, then a pending LeaveGame,
// then either the lobby or the race requests; LeaveGameTable sets the phase to lobby first, so a
// racer that leaves asks for a new game in the same batch.
Messages CChurn::Requests(Racer& racer, Clock::time_point now)
{
    Messages requests;
    if (!racer.loggedIn) {
        char name[16];
        // At most four digits after CHURN, so the name fits the 16-byte buffer.
        std::snprintf(name, sizeof name, "CHURN%llu", static_cast<unsigned long long>(connectionsMade % 10000));
        requests.push_back(EncodeRequest(HelloRequest{PlayerName::FromString(name)}));
        return requests;
    }
    requests.push_back(EncodeRequest(MessageType::Time));
    if (racer.leave) {
        requests.push_back(EncodeRequest(MessageType::LeaveGame));
        LeaveGameTable(racer);
        racer.leave = false;
    }
    if (racer.phase == EPhase::LOBBY) {
        AskForGame(racer, requests);
    } else {
        AddRaceRequests(racer, now, requests);
    }
    return requests;
}

// Joins a waiting game with room now and then, and otherwise creates one.
void CChurn::AskForGame(Racer& racer, Messages& requests)
{
    // Open means joinable and below gameSize by this generator's own count.
    std::vector<uint16_t> open;
    for (const auto& [id, game] : games) {
        if (game.joinable && game.members < options.gameSize) {
            open.push_back(id);
        }
    }
    // About 70 percent of lobby batches join a random open game when one exists; the rest, and
    // every batch with none open, create one.
    if (!open.empty() && Chance(0.7)) {
        // Kept so Handle can tell which game a JoinGame answer is for.
        racer.joining = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random)];
        requests.push_back(EncodeRequest(JoinGameRequest{static_cast<uint16_t>(racer.joining), {}}));
    } else {
        CreateGameRequest create;
        create.name = GameName::FromString("CHURN");
        create.maxPlayers = static_cast<uint8_t>(options.gameSize);
        create.lateJoin = 1;
        create.spectatorsAllowed = 1;
        requests.push_back(EncodeRequest(create));
        for (int round = 0; round < kRoundsPerGame; ++round) {
            // Level 0 is added once per round, so a created game gets kRoundsPerGame levels.
            requests.push_back(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {0}}));
        }
    }
}

void CChurn::AddRaceRequests(Racer& racer, Clock::time_point now, Messages& requests)
{
    // Each batch moves the racer further around its circle.
    requests.push_back(CirclingUpdate(racer.angle));
    // A game waits until all its players are ready again, also after a late join.
    if (!racer.racing && now >= racer.readyAfter && now - racer.lastReady >= kReadyRepeat) {
        requests.push_back(EncodeRequest(MessageType::Ready));
        racer.lastReady = now;
    }
    // Each is about 1 in 600 per racing batch, about once a minute each at 100 ms; Died is tried
    // only when RoundWon was not picked.
    if (racer.racing && Chance(1.0 / 600)) {
        requests.push_back(EncodeRequest(MessageType::RoundWon));
    } else if (racer.racing && Chance(1.0 / 600)) {
        requests.push_back(EncodeRequest(MessageType::Died));
    }
    // Every tenth batch, about once a second.
    if (racer.batches % 10 == 0) {
        requests.push_back(EncodeRequest(MessageType::GamePlayers));
        requests.push_back(EncodeRequest(MessageType::Scores));
    }
}

void CChurn::LeaveGameTable(Racer& racer)
{
    // Only a racer counted in a game lowers its count; the entry goes once no member of this
    // generator is left.
    if (racer.phase == EPhase::IN_GAME) {
        const auto game = games.find(static_cast<uint16_t>(racer.gameId));
        if (game != games.end() && --game->second.members <= 0) {
            games.erase(game);
        }
    }
    racer.phase = EPhase::LOBBY;
    racer.gameId = -1;
    racer.racing = false;
}

// One of the ways a racer goes; all but leaving the game put a new connection in its place.
void CChurn::End(Racer& racer, size_t index, Clock::time_point now)
{
    // Each of the four endings is drawn evenly; a racer outside a game turns a leave into a close.
    auto ending = static_cast<EEnding>(std::uniform_int_distribution<int>(0, ENDING_COUNT - 1)(random));
    if (ending == ENDING_LEAVE_GAME && racer.phase != EPhase::IN_GAME) {
        ending = ENDING_CLOSE; // nothing to leave
    }
    ++endings[ending];
    // The connection stays: LeaveGame goes with the next batch and a new lifetime starts.
    if (ending == ENDING_LEAVE_GAME) {
        racer.leave = true;
        racer.lifeEnd = LifeEnd(now);
        return;
    }
    LeaveGameTable(racer);
    // Sends the first half of a whole batch, rounded down (41 bytes send 20), then closes; the
    // send's result is not checked.
    if (ending == ENDING_CLOSE_MID_BATCH) {
        std::vector<uint8_t> bytes = Batch(racer.token, Requests(racer, now));
        bytes.resize(bytes.size() / 2);
        SendAll(racer.fd, bytes);
    }
    if (ending == ENDING_SILENT) {
        // The socket stays open and unread except by WatchSilent, which waits for the server to
        // close it.
        silent.push_back({racer.fd, now});
    } else {
        close(racer.fd);
    }
    // The replacement takes the same slot at once.
    Fresh(racer, index, now);
}

void CChurn::WatchSilent(Clock::time_point now)
{
    // Checks silent sockets once per interval at most.
    if (now < nextSilentWatch) {
        return;
    }
    nextSilentWatch = now + kInterval;
    std::erase_if(silent, [&](SilentPeer& peer) {
        uint8_t buffer[4096];
        ssize_t got = 0;
        // Reads away everything pending; on an empty socket with nothing wrong recv ends with
        // EAGAIN or EWOULDBLOCK.
        while ((got = recv(peer.fd, buffer, sizeof buffer, 0)) > 0) { }
        // End of stream or any other error means the server dropped the socket.
        const bool dropped = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        if (dropped) {
            ++silentDropped;
            slowestSilentDrop = std::max(slowestSilentDrop, std::chrono::duration<double>(now - peer.since).count());
        } else if (now - peer.since > kSilentDropLimit) {
            ++silentKept;
        } else {
            // Not dropped and still within the limit: kept for the next check.
            return false;
        }
        // Dropped or kept, the entry is closed and removed.
        close(peer.fd);
        return true;
    });
}

void CChurn::PollAll(Clock::time_point wake)
{
    // One entry per racer in index order, so fds[i] belongs to racers[i]; silent sockets are not
    // polled.
    std::vector<pollfd> fds;
    fds.reserve(racers.size());
    for (const Racer& racer : racers) {
        fds.push_back(pollfd{racer.fd, POLLIN, 0}); // a negative descriptor is skipped
    }
    // Waits at most 100 ms; an interrupted poll just returns to the loop.
    if (poll(fds.data(), fds.size(), PollTimeout(wake, 100)) < 0 && errno != EINTR) {
        Fail("poll failed");
    }
    const auto now = Clock::now();
    for (size_t i = 0; i < racers.size(); ++i) {
        // Hangups and errors go to Receive too, which finds the close there.
        if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            Receive(racers[i], i, now);
        }
    }
}

void CChurn::Receive(Racer& racer, size_t index, Clock::time_point now)
{
    uint8_t buffer[65536];
    while (true) {
        // Reads until the socket is empty, so one poll takes every answer that has come.
        const ssize_t got = recv(racer.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            racer.in.insert(racer.in.end(), buffer, buffer + got);
            continue;
        }
        // A close or hard error from the server: the racer leaves its game count and is replaced.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ++unexpectedCloses; // only silent racers are meant to be dropped
            LeaveGameTable(racer);
            close(racer.fd);
            Fresh(racer, index, now);
            return;
        }
        break;
    }
    // Reached only when the socket is still open and has nothing more to read.
    TakeAnswers(racer, now);
}

void CChurn::TakeAnswers(Racer& racer, Clock::time_point now)
{
    BatchHeader header;
    Messages batch;
    ETake taken;
    while ((taken = TakeBatch(racer.in, header, batch)) == ETake::BATCH) {
        // Every batch from one read shares the same now, the time the poll woke.
        const double ms = std::chrono::duration<double, std::milli>(now - racer.sentAt).count();
        periodLatencies.push_back(ms);
        if (racer.steady && racer.phase == EPhase::IN_GAME) {
            // Only staying racers in a game go into the final latency figures.
            steadyLatencies.push_back(ms);
        }
        ++periodAnswers;
        racer.waiting = false;
        // Reset per answer; Handle sets it again only if this batch held positions.
        racer.racing = false;
        // Taken before Handle, which learns the token from this very batch, so the login answer's
        // header is not checked.
        const bool loggingIn = !racer.loggedIn;
        for (const auto& message : batch) {
            malformed += WellFormedAnswer(*message) ? 0 : 1;
            Handle(racer, *message, now);
        }
        if (!loggingIn && header.token != racer.token) {
            ++malformed;
        }
    }
    // A malformed batch empties the buffer and clears waiting, so the racer sends again on its
    // next slot.
    if (taken == ETake::MALFORMED) {
        ++malformed;
        racer.in.clear();
        racer.waiting = false;
    }
}

void CChurn::Handle(Racer& racer, const CMessage& message, Clock::time_point now)
{
    // Byte 2 holds the type and byte 3 the status; a message shorter than 4 bytes takes type 0xFF
    // and status 0.
    const uint8_t type = message.size >= 4 ? message.GetData()[2] : 0xFF;
    const auto status = static_cast<ReplyStatus>(message.size >= 4 ? message.GetData()[3] : 0);
    uint16_t gameId = 0;
    HelloAnswer hello;
    switch (static_cast<MessageType>(type)) {
    case MessageType::Hello:
        if (DecodeAnswer(message, hello)) {
            racer.token = hello.token;
            racer.loggedIn = true;
        }
        break;
    case MessageType::CreateGame:
        if (status == ReplyStatus::Ok && DecodeU16Answer(message, gameId)) {
            racer.phase = EPhase::IN_GAME;
            racer.gameId = gameId;
            racer.inGameSince = now;
            // A creator waits kCreatorWait before its first Ready; the game starts with this racer
            // as its one member.
            racer.readyAfter = now + kCreatorWait;
            games[gameId] = OpenGame{1, true};
        }
        break;
    case MessageType::JoinGame:
        if (status == ReplyStatus::Ok && racer.joining >= 0) {
            racer.phase = EPhase::IN_GAME;
            racer.gameId = racer.joining;
            racer.inGameSince = now;
            // A joiner may send Ready at once.
            racer.readyAfter = now;
            ++games[static_cast<uint16_t>(racer.joining)].members;
        } else if (racer.joining >= 0) {
            // A refused join closes the game to further joins by this generator.
            games[static_cast<uint16_t>(racer.joining)].joinable = false;
        }
        // Cleared whatever the answer, so a later stray JoinGame answer changes nothing.
        racer.joining = -1;
        break;
    case MessageType::Positions: racer.racing = true; break;
    case MessageType::RoundStart: OnRoundStart(racer, message); break;
    default: break;
    }
}

void CChurn::OnRoundStart(Racer& racer, const CMessage& message)
{
    RoundStartAnswer answer;
    // Ignored unless the answer decodes and the racer is in a game.
    if (!DecodeAnswer(message, answer) || racer.phase != EPhase::IN_GAME) {
        return;
    }
    const auto game = games.find(answer.info.id);
    if (answer.info.state == GameState::Finished) {
        // A finished game is left with the next batch and taken off the open list.
        racer.leave = true;
        if (game != games.end()) {
            game->second.joinable = false;
        }
    } else if (game != games.end()) {
        game->second.joinable = false; // racing: a late joiner's Ready would stop the round
    }
}

void CChurn::Report(double at)
{
    last = ReadFigures(options.pid);
    if (rssAfterFirstPeriod < 0) {
        rssAfterFirstPeriod = last.rssKb;
    }
    int inGame = 0;
    for (const Racer& racer : racers) {
        inGame += racer.phase == EPhase::IN_GAME ? 1 : 0;
    }
    const auto now = Clock::now();
    // At least 1 ms, so answers per second never divides by zero.
    const double period = std::max(0.001, std::chrono::duration<double>(now - periodStart).count());
    periodStart = now;
    // A copy, because Percentile reorders what it gets.
    std::vector<double> sorted = periodLatencies;
    const double worst = sorted.empty() ? 0 : *std::max_element(sorted.begin(), sorted.end());
    std::printf("%6.0f %7d %6llu %6llu %5llu %5llu %5llu %6ld %5ld %7.1f %8.0f %8.2f %8.2f %9.2f\n", at, inGame,
                static_cast<unsigned long long>(connectionsMade), static_cast<unsigned long long>(endings[0]),
                static_cast<unsigned long long>(endings[1]), static_cast<unsigned long long>(endings[2]),
                static_cast<unsigned long long>(endings[3]), last.fds, last.threads,
                static_cast<double>(last.rssKb) / 1024.0, static_cast<double>(periodAnswers) / period,
                Percentile(sorted, 0.5), Percentile(sorted, 0.99), worst);
    std::fflush(stdout);
    periodLatencies.clear();
    periodAnswers = 0;
}

// Everything closed, the server must give back every descriptor and thread it took.
bool CChurn::BackToBaseline()
{
    // Taken from the last report, before any socket is closed.
    const long rssAtEnd = last.rssKb;
    for (Racer& racer : racers) {
        if (racer.fd >= 0) {
            close(racer.fd);
        }
    }
    for (SilentPeer& peer : silent) {
        close(peer.fd);
    }
    // Polls every 100 ms for up to 30 s until descriptors and threads are no higher than the
    // baseline.
    const auto deadline = Clock::now() + kBaselineWait;
    ServerFigures after = ReadFigures(options.pid);
    while (options.pid != 0 && (after.fds > baseline.fds || after.threads > baseline.threads) &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        after = ReadFigures(options.pid);
    }
    std::vector<double> sorted = steadyLatencies;
    std::printf("racers %d (half of them stay), %llu connections made, %llu could not connect\n", options.racers,
                static_cast<unsigned long long>(connectionsMade), static_cast<unsigned long long>(connectFailures));
    std::printf("staying racers in a game: %zu answers, latency ms p50 %.2f p99 %.2f\n", sorted.size(),
                Percentile(sorted, 0.5), Percentile(sorted, 0.99));
    std::printf("silent racers dropped by the server: %llu (slowest after %.1f s), not dropped: %llu\n",
                static_cast<unsigned long long>(silentDropped), slowestSilentDrop,
                static_cast<unsigned long long>(silentKept));
    std::printf("malformed answers: %llu, racers dropped unasked: %llu\n", static_cast<unsigned long long>(malformed),
                static_cast<unsigned long long>(unexpectedCloses));
    // Memory growth is printed but never decides the verdict.
    bool ok = malformed == 0 && unexpectedCloses == 0 && silentKept == 0 && connectFailures == 0;
    if (options.pid != 0) {
        std::printf("server: descriptors %ld -> %ld, threads %ld -> %ld (before the first racer -> after the last)\n",
                    baseline.fds, after.fds, baseline.threads, after.threads);
        std::printf("server: resident memory %.1f MiB after the first period, %.1f MiB at the end (%+.1f%%)\n",
                    static_cast<double>(rssAfterFirstPeriod) / 1024.0, static_cast<double>(rssAtEnd) / 1024.0,
                    100.0 * static_cast<double>(rssAtEnd - rssAfterFirstPeriod) /
                        static_cast<double>(std::max(1L, rssAfterFirstPeriod)));
        // after.fds must also have been readable; without a server pid only the counters decide.
        ok = ok && after.fds >= 0 && after.fds <= baseline.fds && after.threads <= baseline.threads;
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok;
}

} // namespace

int RunChurn(const ChurnOptions& options)
{
    return CChurn(options).Run();
}
