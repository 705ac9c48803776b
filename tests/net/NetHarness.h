// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers for the server tests: a controllable clock and log, a folder of race levels,
// an in-process client that drives a connection handler through memory, and a real
// client on a loopback socket.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/MemoryStream.h"
#include "net/Message.h"
#include "net/Protocol.h"
#include "net/server/GameRegistry.h"
#include "net/server/ServerClient.h"
#include "support/TempDir.h"
#include "support/Wait.h"

using Messages = std::vector<std::unique_ptr<CMessage>>;

// A clock the test moves, tokens counting up from 1000, and log lines kept for checks.
class TestWorld {
public:
    TestWorld();
    ServerEnvironment Environment();
    void Advance(uint32_t seconds) { now += seconds; }
    uint32_t Now() const { return now.load(); }
    std::vector<std::string> LogLines() const;
    bool Logged(const std::string& part) const;

    std::atomic<uint32_t> now{1000000};
    std::atomic<uint32_t> nextToken{1000};

private:
    mutable std::mutex logMutex;
    std::vector<std::string> log;
};

// Race level files 0_one.txt, 1_two.txt, ... each holding "level <n>\n".
class LevelFolder {
public:
    explicit LevelFolder(int count);
    std::string Path() const { return dir.Path().string() + "/"; }
    std::string Content(int n) const { return "level " + std::to_string(n) + "\n"; }
    TempDir dir;
};

// Splits a server batch; false when the bytes do not hold a whole batch.
bool ParseServerBatch(const std::vector<uint8_t>& bytes, size_t& offset, BatchHeader& header, Messages& out);
std::vector<uint8_t> ClientBatch(uint32_t token, const Messages& messages);
Messages List(std::unique_ptr<CMessage> a, std::unique_ptr<CMessage> b = nullptr, std::unique_ptr<CMessage> c = nullptr,
              std::unique_ptr<CMessage> d = nullptr);
uint8_t TypeOf(const CMessage& message);
uint8_t StatusOf(const CMessage& message);
// The first message of that type, or null.
const CMessage* Find(const Messages& messages, MessageType type);
size_t CountOf(const Messages& messages, MessageType type);

// A client whose connection handler runs in the test's own thread, one batch at a time.
class LocalClient {
public:
    explicit LocalClient(CGameRegistry& registry);
    ~LocalClient();

    // Sends one batch with the client's token and returns the answer batch's messages.
    // False when the handler ended the connection.
    bool Exchange(Messages requests, Messages& answers);
    bool Exchange(Messages requests, Messages& answers, uint32_t tokenOverride);
    // Hello with this name; takes the token and player id from the answer.
    bool LogIn(const std::string& name);
    // CreateGame (max players, late join) and ConfigureLevels with the keys; the game id.
    int CreateGame(const std::string& name, uint8_t maxPlayers, const std::vector<uint8_t>& keys, uint8_t lateJoin = 1,
                   const std::string& password = "");
    uint8_t Join(uint16_t gameId, const std::string& password = "");
    uint8_t Simple(MessageType type); // a payload-less request's answer status (0xFF: none)

    CServerClient& Handler() { return *handler; }
    uint32_t token = 0;
    uint16_t id = 0;

private:
    CMemoryStream* stream;
    std::unique_ptr<CServerClient> handler;
    size_t outputRead = 0;
};

// A client on a real loopback socket; every wait is bounded. from: the loopback address
// its socket is bound to ("127.0.0.2" and so on), the system's choice when null.
class SocketClient {
public:
    // Connects from the address `from` (any when null) to `to` on the loopback range.
    explicit SocketClient(uint16_t port, const char* from = nullptr, const char* to = "127.0.0.1");
    ~SocketClient();
    bool Connected() const { return fd >= 0; }
    bool SendBytes(const std::vector<uint8_t>& bytes);
    bool SendBatch(uint32_t token, const Messages& messages);
    // Reads one whole answer batch within the time.
    bool ReceiveBatch(BatchHeader& header, Messages& out, std::chrono::milliseconds limit = std::chrono::seconds(5));
    bool Exchange(uint32_t token, Messages requests, Messages& answers);
    // True when the server closed the connection within the time (anything sent before is skipped).
    bool WaitClosed(std::chrono::milliseconds limit);
    void Close();

private:
    int fd = -1;
    std::vector<uint8_t> pending;
};
