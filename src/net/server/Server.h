// The server's listener: opens the listening socket, accepts connections and gives each
// its own CServerClient thread. It owns the registry and the connection handlers.
//
// Each pass of the accept loop waits up to 100 ms for a connection, takes every pending
// one, and reclaims the handlers whose connections have ended. At most the environment's
// maxConnections (512) are served at once; further ones are closed at accept. Stopping asks every handler to
// stop at once and then joins them, so a server with silent clients stops within about
// one wait slice.
//
// A server whose environment asks for bots runs the bot thread while it listens.
//
// Threading: the owner constructs, starts, polls IsListening()/GetPort() and destroys;
// the listener thread runs Run(). connections is guarded by listMutex.
#pragma once

#include <SDL_net.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

protected:
    int Run() override;

private:
    bool AddConnection(TCPsocket socket);
    void AcceptPending();
    void ReclaimEnded();
    void StopAllConnections();

    TCPsocket listenSocket = nullptr;
    std::unique_ptr<CGameRegistry> registry;
    std::unique_ptr<CBotDriver> bots; // while listening, on a server with bots
    std::mutex listMutex;
    std::vector<std::unique_ptr<CServerClient>> connections;
    std::atomic<bool> listening{false};
    uint16_t port;
    std::atomic<uint16_t> boundPort{0};
};
