// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A client whose connection stands but whose network thread exchanges nothing: a test
// sees every request it queues and hands it the server's answers itself (ServerFeed).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "net/MemoryStream.h"
#include "net/client/Client.h"

class HeldClient : public CClient {
public:
    // threadStarts false: the network thread cannot be started, as when the system refuses one.
    explicit HeldClient(const ScoreStore* store, bool threadStarts = true) : CClient(store), threadStarts(threadStarts)
    {
    }
    ~HeldClient() override { Stop(); }

    // Connected over memory; false when the thread did not start.
    bool Open() { return Attach(std::make_unique<CMemoryStream>(std::vector<uint8_t>{})); }

protected:
    bool StartThread() override { return threadStarts && CClient::StartThread(); }
    int Run() override
    {
        while (!IsStopRequested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }

private:
    const bool threadStarts;
};
