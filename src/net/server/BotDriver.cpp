// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/BotDriver.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "net/server/BotGame.h"
#include "net/server/GameRegistry.h"

CBotDriver::CBotDriver(CGameRegistry& registry, int skill) : registry(registry), skill(skill) { }

CBotDriver::~CBotDriver()
{
    Stop();
}

void CBotDriver::Step(float frameTime)
{
    // The next map is built from scratch so that a game no longer in the registry's list simply is
    // not carried over, and its CBotGame is destroyed on this thread at the swap; a game seen for
    // the first time gets a fresh CBotGame.
    std::map<const CGameSession*, std::unique_ptr<CBotGame>> kept;
    for (const std::shared_ptr<CGameSession>& game : registry.ListedGames()) {
        // Each CBotGame holds its game's shared_ptr, so a game's address cannot be taken by a new
        // game while its entry is still in the map.
        const auto found = games.find(game.get());
        std::unique_ptr<CBotGame> bots = found != games.end()
                                             ? std::move(found->second)
                                             : std::make_unique<CBotGame>(game, registry.Context(), skill);
        bots->Step(frameTime);
        kept.emplace(game.get(), std::move(bots));
    }
    games.swap(kept); // games no longer listed are let go
}

int CBotDriver::Run()
{
    // Answers to players come first: on a busy machine the bots' frames wait, not the
    // connection handlers (a late frame just flies longer).
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNiceness);
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (!IsStopRequested()) {
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            // Sleeps up to kFrameMs, but wakes at once when a stop is requested; the predicate
            // also absorbs spurious wakeups.
            wake.wait_for(lock, std::chrono::milliseconds(kFrameMs), [this] { return IsStopRequested(); });
        }
        if (IsStopRequested()) {
            break;
        }
        const Clock::time_point now = Clock::now();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        // A stalled thread does not make bots jump: after a 0.5 s stall the frame flies only
        // kLongestFrame, 0.1 s.
        Step(std::min(elapsed, kLongestFrame));
    }
    // The bots go away on the bot thread, before Run returns.
    games.clear();
    return 0;
}

void CBotDriver::OnStopRequested()
{
    {
        // Taking and dropping the lock before notifying means a Run that has checked the predicate
        // but not yet started waiting cannot miss the wakeup.
        std::lock_guard<std::mutex> lock(wakeMutex);
    }
    wake.notify_all();
}
