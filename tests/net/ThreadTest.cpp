// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The thread base class: starting, stopping from outside and from inside, and the
// wake-up hook that lets a blocked loop see a stop request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/BaseThread.h"

namespace {

using namespace std::chrono_literals;

// Loops until stopped; counts its passes and how often it was woken.
class CLoop : public BaseThread {
public:
    ~CLoop() override { Stop(); }
    std::atomic<int> passes{0};
    std::atomic<int> wakeups{0};
    std::atomic<bool> stopSelfAfterFirstPass{false};

protected:
    int Run() override
    {
        while (!IsStopRequested()) {
            ++passes;
            if (stopSelfAfterFirstPass.load()) {
                EXPECT_EQ(Stop(), 0); // from inside: returns at once
            }
            std::this_thread::sleep_for(1ms);
        }
        return 7;
    }
    void OnStopRequested() override { ++wakeups; }
};

// Blocks on a condition that only OnStopRequested() releases.
class CBlocked : public BaseThread {
public:
    ~CBlocked() override { Stop(); }

    // Returns once Run() sits in its wait: the flag is raised under the lock the wait
    // gives up, so whoever sees it knows the thread is waiting, not about to.
    void WaitUntilWaiting()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered.wait(lock, [this] { return waiting; });
    }

protected:
    int Run() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        entered.notify_all();
        woken.wait(lock, [this] { return released; });
        return 3;
    }
    void OnStopRequested() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        woken.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    std::condition_variable entered;
    bool released = false;
    bool waiting = false;
};

TEST(BaseThread, StopWithoutStartAndSecondStopReturnZeroAtOnce)
{
    CLoop idle;
    EXPECT_EQ(idle.Stop(), 0);
    EXPECT_FALSE(idle.HasFinished());

    CLoop loop;
    ASSERT_TRUE(loop.Start());
    EXPECT_EQ(loop.Stop(), 7);
    EXPECT_TRUE(loop.HasFinished());
    EXPECT_EQ(loop.Stop(), 0);
    EXPECT_EQ(loop.wakeups.load(), 1);
}

TEST(BaseThread, SecondStartKeepsTheOneThread)
{
    CLoop loop;
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(loop.Start());
    EXPECT_EQ(loop.Stop(), 7);
    EXPECT_TRUE(loop.Start()); // a joined object is not started again
    EXPECT_EQ(loop.Stop(), 0);
}

TEST(BaseThread, SelfStopEndsTheLoopAndTheOwnerStillJoins)
{
    CLoop loop;
    loop.stopSelfAfterFirstPass = true;
    ASSERT_TRUE(loop.Start());
    const auto finished = [&] { return loop.HasFinished(); };
    for (int i = 0; i < 500 && !finished(); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(loop.HasFinished());
    EXPECT_EQ(loop.passes.load(), 1);
    EXPECT_EQ(loop.Stop(), 7);
    EXPECT_EQ(loop.wakeups.load(), 0); // already over: nothing to wake
}

TEST(BaseThread, StopWakesALoopBlockedOnItsOwnWait)
{
    CBlocked blocked;
    ASSERT_TRUE(blocked.Start());
    blocked.WaitUntilWaiting();
    EXPECT_FALSE(blocked.HasFinished());
    EXPECT_EQ(blocked.Stop(), 3);
}

} // namespace
