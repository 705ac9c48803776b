// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Move latency with 16 racers on loopback: from a racer's frame handing its moved taxi to
// the client (SyncOwnTaxi; the StateUpdate is queued on the next pass) until another
// racer's client holds the new position in its remote record. Prints p50, p99 and max.
// Then, as in play, every racer hands its taxi over every 4 ms for a few seconds: the age
// of each position when it reaches another racer's record is what that racer sees.
//
//     build/bin/ClientLatencyBench [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "net/client/Client.h"
#include "net/server/Server.h"
#include "save/ScoreStore.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRacers = 16;

constexpr auto kSetUpLimit = std::chrono::seconds(10);

struct Racer {
    ScoreStore store;
    PlayerState taxi;
    std::unique_ptr<CClient> client;
};

bool Fail(const char* what)
{
    std::fprintf(stderr, "latency bench: %s\n", what);
    return false;
}

bool SetUpRace(std::vector<Racer>& racers, uint16_t port)
{
    for (int i = 0; i < kRacers; ++i) {
        racers[i].store.playerName = "R" + std::to_string(i);
        racers[i].client = std::make_unique<CClient>(&racers[i].store);
        if (!racers[i].client->Connect("127.0.0.1", port)) return Fail("connect");
    }
    CClient& host = *racers[0].client;
    host.CreateGame("BENCH", kRacers, 1, 1, "", {0});
    if (!Eventually([&] { return host.GetCurrentGameId() >= 0; }, kSetUpLimit)) return Fail("create");
    const uint16_t gameId = static_cast<uint16_t>(host.GetCurrentGameId());
    for (int i = 1; i < kRacers; ++i) {
        if (!racers[i].client->JoinGame(gameId, "") || !racers[i].client->IsInGame()) return Fail("join");
    }
    for (Racer& racer : racers) {
        racer.client->SetOwnTaxi(&racer.taxi);
        racer.client->SetReady();
    }
    for (Racer& racer : racers) {
        if (!Eventually([&] { return racer.client->HasRoundStarted(); }, kSetUpLimit)) return Fail("round start");
    }
    return true;
}

// The position the observer's remote record of the mover holds, if it has one.
std::optional<float> HeldX(CClient& observer, uint16_t moverId)
{
    const RemoteTaxiMap taxis = observer.CopyRemoteTaxis();
    const auto found = taxis.find(moverId);
    return found != taxis.end() ? std::optional<float>(found->second.state.positionX) : std::nullopt;
}

bool Sees(CClient& observer, uint16_t moverId, float x)
{
    return HeldX(observer, moverId) == x;
}

// Every racer hands over a position every 4 ms that is the time it was handed over; each
// racer's record of the next one is read every half millisecond. Returns the age of each
// position the observers got, in ms.
std::vector<double> AgesInPlay(std::vector<Racer>& racers, std::chrono::seconds length)
{
    const auto start = Clock::now();
    const auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::vector<double> ages;
    // What each observer holds before: the last move of the rounds before, not a new one.
    const auto held = [&](size_t mover) {
        return HeldX(*racers[(mover + 1) % racers.size()].client, racers[mover].client->GetOwnId());
    };
    std::vector<float> last(racers.size(), 0.0F);
    for (size_t i = 0; i < racers.size(); ++i) {
        last[i] = held(i).value_or(0.0F);
    }
    auto nextFrame = start;
    while (Clock::now() - start < length) {
        if (Clock::now() >= nextFrame) {
            const float now = static_cast<float>(sinceStart());
            for (Racer& racer : racers) {
                racer.taxi.positionX = now;
                racer.client->SyncOwnTaxi();
            }
            nextFrame += std::chrono::milliseconds(4);
        }
        for (size_t i = 0; i < racers.size(); ++i) {
            if (const std::optional<float> x = held(i); x.has_value() && *x > last[i]) {
                last[i] = *x;
                ages.push_back(sinceStart() - last[i]);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return ages;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    TempDir temp;
    const std::string levelDir = temp.Path().string() + "/";
    temp.Write("1_bench.txt", "bench level\n");

    ServerEnvironment env;
    env.clock = SystemClockSeconds;
    env.newToken = RandomSessionToken;
    CServer server(0, true, levelDir, env);
    if (!server.Start() || !Eventually([&] { return server.IsListening(); }, kSetUpLimit)) return 1;

    std::vector<Racer> racers(kRacers);
    std::vector<double> samples;      // StateUpdate queued -> remote record changed
    std::vector<double> frameSamples; // frame hands the move over -> remote record changed
    std::vector<double> queueSamples; // frame hands the move over -> StateUpdate queued
    std::vector<double> playAges;     // moves handed over every frame: age on arrival
    int missed = 0;
    if (SetUpRace(racers, server.GetPort())) {
        for (int round = 1; round <= rounds; ++round) {
            // Every racer moves at once; each is watched by the next one.
            const float x = static_cast<float>(round);
            for (Racer& racer : racers) {
                racer.taxi.positionX = x;
                racer.client->SyncOwnTaxi();
            }
            const auto start = Clock::now();
            std::vector<bool> seen(kRacers, false);
            std::vector<int64_t> queued(kRacers, 0);
            int left = kRacers;
            while (left > 0 && Clock::now() - start < std::chrono::seconds(5)) {
                for (int i = 0; i < kRacers; ++i) {
                    const int64_t queuedAt = racers[i].client->GetLastStateQueuedAt();
                    if (queued[i] == 0 && queuedAt > start.time_since_epoch().count()) {
                        queued[i] = queuedAt; // the first StateUpdate that carries the move
                        queueSamples.push_back(static_cast<double>(queuedAt - start.time_since_epoch().count()) / 1e6);
                    }
                    if (!seen[i] && queued[i] != 0 &&
                        Sees(*racers[(i + 1) % kRacers].client, racers[i].client->GetOwnId(), x)) {
                        seen[i] = true;
                        --left;
                        const int64_t now = Clock::now().time_since_epoch().count();
                        samples.push_back(static_cast<double>(now - queued[i]) / 1e6);
                        frameSamples.push_back(static_cast<double>(now - start.time_since_epoch().count()) / 1e6);
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            missed += left;
            // A pause that lands the next move at a different point of the poll rhythm.
            std::this_thread::sleep_for(std::chrono::milliseconds(37 * round % 100));
        }
        playAges = AgesInPlay(racers, std::chrono::seconds(5));
    }
    racers.clear();
    server.Stop();
    if (samples.empty()) return 1;
    const auto report = [](const char* what, std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        const auto at = [&](double q) {
            return values[std::min(values.size() - 1, static_cast<size_t>(q * values.size()))];
        };
        std::printf("%s: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", what, at(0.50), at(0.99), values.back());
    };
    std::printf("move latency, %d racers on loopback, %zu samples, %d not seen within 5 s\n", kRacers, samples.size(),
                missed);
    report("  StateUpdate queued -> remote record changed", samples);
    report("  frame's move handed over -> StateUpdate queued", queueSamples);
    report("  frame's move handed over -> remote record changed", frameSamples);
    if (!playAges.empty()) {
        std::printf("handed over every 4 ms as in play, %zu positions received\n", playAges.size());
        report("  age of a position when another racer holds it", playAges);
    }
    return 0;
}
