// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's listener: opens the listening socket, accepts connections and gives each
// its own CServerClient thread. It owns the registry and the connection handlers.
//
// Each pass of the accept loop waits up to 100 ms for a connection, takes every pending
// one, and reclaims the handlers whose connections have ended. At most the environment's
// maxConnections (512) are served at once; further ones are closed at accept. Stopping
// asks every handler to stop at once and then joins them, so a server with silent
// clients stops within about
// one wait slice.
//
// A server whose environment asks for bots runs the bot thread while it listens.
// One peer address may hold at most the environment's maxPerAddress connections (when
// set): more from it are closed at accept, without a handler thread, and logged once a
// minute per address so a peer that keeps trying cannot flood the log. Refusals of a full
// server come from many addresses, so those are logged once a minute for the whole server,
// with the number of attempts refused in between.
//
// The last reservedSeats seats go only to addresses holding fewer than two connections,
// so a few addresses with many connections each cannot lock newcomers out; those
// refusals are logged once a minute for the whole server too.
//
// Threading: the owner constructs, starts, polls IsListening()/GetPort() and destroys;
// the listener thread runs Run(). connections and perAddress are guarded by listMutex;
// refusalLogged and the RefusalLines are the listener thread's own.
#pragma once

#include <SDL_net.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/BaseThread.h"
#include "net/server/BotDriver.h"
#include "net/server/GameRegistry.h"
#include "net/server/ServerClient.h"

class CServer : public BaseThread {
public:
    static constexpr int kAcceptWaitMs = 100;
    static constexpr int kSendTimeoutMs = 2000;

    // Port 0 listens on any free port; GetPort() tells which once listening.
    CServer(uint16_t port, bool multiGame, const std::string& levelDir,
            ServerEnvironment env = DefaultServerEnvironment());
    ~CServer() override;

    bool IsListening() const { return listening.load(); }
    uint16_t GetPort() const { return boundPort.load(); }
    CGameRegistry* GetRegistry() { return registry.get(); }
    size_t GetConnectionCount();
    // Live connections from one IPv4 address (network byte order, as SDL_net keeps it).
    size_t GetConnectionCount(uint32_t host);
    // Before a host's server goes: every game still waiting or running ends early
    // (CGameSession::EndEarly), then this waits, at most waitMs, until every live
    // connection has sent two more answer batches, so the end has reached each player.
    void EndGames(uint32_t waitMs);

protected:
    int Run() override;

private:
    struct Connection {
        std::unique_ptr<CServerClient> handler;
        uint32_t host = 0; // the peer's IPv4 address, network byte order
    };

    enum ERefusal { REFUSAL_NONE, REFUSAL_DESCRIPTORS, REFUSAL_ADDRESS, REFUSAL_RESERVE, REFUSAL_TOTAL };

    // The log of one kind of server-wide refusal: one line a minute at most.
    struct RefusalLine {
        std::optional<uint32_t> lastLogged; // server clock
        size_t unreported = 0;              // refusals since lastLogged that got no line of their own

        // Whether a refusal now gets a line: if so, how many since the last line got none.
        std::optional<size_t> Take(uint32_t now);
    };

    // Why an accepted socket is turned away, if it is.
    ERefusal Refusal(TCPsocket socket, uint32_t host);
    // A free seat among the reserved ones, asked for by an address that already holds two.
    bool IsReserveRefused(size_t total, uint32_t host);
    void LogRefusal(ERefusal refusal, uint32_t host, const std::string& peer);
    void LogPerAddressRefusal(uint32_t host, const std::string& peer);
    bool AddConnection(TCPsocket socket, uint32_t host);
    void AcceptPending();
    // The wrong-password counts that are due for their once-a-minute line.
    void LogGuessReports();
    void ReclaimEnded();
    void StopAllConnections();
    void ForgetLocked(const Connection& connection);

    TCPsocket listenSocket = nullptr;
    std::unique_ptr<CGameRegistry> registry;
    std::unique_ptr<CBotDriver> bots; // while listening, on a server with bots
    std::mutex listMutex;
    std::vector<Connection> connections;
    std::map<uint32_t, size_t> perAddress;
    std::map<uint32_t, uint32_t> refusalLogged; // address -> server clock of its last refusal line
    RefusalLine descriptorRefusals;
    RefusalLine totalRefusals;
    RefusalLine reserveRefusals;
    std::atomic<bool> listening{false};
    uint16_t port;
    std::atomic<uint16_t> boundPort{0};
};
