// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A thread owned by an object: a subclass puts its loop in Run(), the owner calls
// Start() and, to end it, Stop(), which waits for the thread unless the thread itself
// calls it (a loop giving up after a failure), in which case it only raises the flag.
//
//     class CWorker : public BaseThread {
//     public:
//         ~CWorker() override { Stop(); }   // first, before members go away
//     protected:
//         int Run() override { while (!IsStopRequested()) { ... } return 0; }
//     };
//
// Threading: Start() and outside Stop() come from the owner only, one at a time.
// IsStopRequested(), HasFinished() and RequestStop() may be called from any thread.
#pragma once

#include <pthread.h>

#include <atomic>

class BaseThread {
public:
    BaseThread() = default;
    virtual ~BaseThread();
    BaseThread(const BaseThread&) = delete;
    BaseThread& operator=(const BaseThread&) = delete;

    // True when the thread runs (or ran): a started object never starts a second thread.
    bool Start();
    // 0 when never started or already joined; from the thread itself 0 at once; otherwise
    // the thread's exit status once it has ended.
    virtual int Stop();
    // Raises the stop flag without waiting, so an owner can ask many threads to end at
    // once and join them afterwards.
    void RequestStop();

    bool IsStopRequested() const { return stopRequested.load(); }
    // Run() has returned; a Stop() now joins without waiting.
    bool HasFinished() const { return finished.load(); }

protected:
    virtual int Run();
    // Called once per stop request from another thread, so a subclass can wake a wait.
    virtual void OnStopRequested() { }

private:
    static void* Entry(void* self);
    bool IsOwnThread() const;

    pthread_t thread{};
    bool hasThread = false;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> notRunning{true};
    std::atomic<bool> finished{false};
    std::atomic<bool> wakeSent{false};
    int exitStatus = 0;
};
