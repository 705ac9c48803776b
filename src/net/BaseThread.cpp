// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/BaseThread.h"

namespace {

// The object whose Run() this thread executes; tells Stop() whether it is called from inside.
thread_local const BaseThread* currentThreadObject = nullptr;

} // namespace

BaseThread::~BaseThread()
{
    // Virtual calls made from the base destructor reach BaseThread's own versions, so a subclass's
    // OnStopRequested cannot run here. That is why subclasses call Stop() first.
    Stop();
}

int BaseThread::Run()
{
    return 0;
}

void* BaseThread::Entry(void* self)
{
    auto* owner = static_cast<BaseThread*>(self);
    // Set before Run() so IsOwnThread() is true inside Run() and everything it calls.
    currentThreadObject = owner;
    owner->exitStatus = owner->Run();
    // Stored after exitStatus is written, so a thread that sees finished as true also sees the
    // status.
    owner->finished.store(true);
    return nullptr;
}

bool BaseThread::IsOwnThread() const
{
    return currentThreadObject == this;
}

bool BaseThread::Start()
{
    if (hasThread) {
        return true;
    }
    // Restored to true if creation fails, so a later Stop() returns 0 instead of joining a thread
    // that does not exist.
    notRunning.store(false);
    if (pthread_create(&thread, nullptr, &BaseThread::Entry, this) != 0) {
        notRunning.store(true);
        return false;
    }
    // hasThread is never cleared, so Start() after Stop() returns true without creating a new
    // thread.
    hasThread = true;
    return true;
}

void BaseThread::RequestStop()
{
    stopRequested.store(true);
    // The exchange makes sure OnStopRequested runs at most once. It is skipped when the call comes
    // from the thread itself, before any start, or after Run() has returned.
    if (hasThread && !IsOwnThread() && !finished.load() && !wakeSent.exchange(true)) {
        OnStopRequested();
    }
}

int BaseThread::Stop()
{
    if (notRunning.load()) {
        return 0;
    }
    if (IsOwnThread()) {
        stopRequested.store(true);
        return 0;
    }
    RequestStop();
    pthread_join(thread, nullptr);
    // Set after the join so a second Stop() returns 0 instead of joining again.
    notRunning.store(true);
    return exitStatus;
}
