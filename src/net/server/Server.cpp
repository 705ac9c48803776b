#include "net/server/Server.h"

#include <sys/select.h>

#include <cstdio>

#include "net/NetSystem.h"
#include "net/SocketStream.h"

namespace {

constexpr int kListenBacklog = 128;

} // namespace

CServer::CServer(uint16_t port, bool multiGame, const std::string& levelDir, ServerEnvironment env)
    : registry(std::make_unique<CGameRegistry>(multiGame, levelDir, std::move(env))), port(port)
{
}

CServer::~CServer()
{
    Stop();
    StopAllConnections(); // handlers of a listener that never ran or ended early
}

size_t CServer::GetConnectionCount()
{
    std::lock_guard<std::mutex> lock(listMutex);
    return connections.size();
}

int CServer::Run()
{
    if (!NetInit()) {
        std::printf("SDLNet_Init: %s\n", SDLNet_GetError());
        std::fflush(stdout);
        return -1;
    }
    if (listenSocket != nullptr) {
        SDLNet_TCP_Close(listenSocket);
    }
    IPaddress address = {};
    SDLNet_Write32(INADDR_ANY, &address.host);
    SDLNet_Write16(port, &address.port);
    listenSocket = SDLNet_TCP_Open(&address);
    SDLNet_SocketSet set = listenSocket != nullptr ? SDLNet_AllocSocketSet(1) : nullptr;
    if (set == nullptr) {
        if (listenSocket != nullptr) {
            SDLNet_TCP_Close(listenSocket);
            listenSocket = nullptr;
        }
        registry->Context().Log("Port %u kann nicht geoeffnet werden: %s", static_cast<unsigned>(port),
                                SDLNet_GetError());
        NetQuit();
        return -1;
    }
    SDLNet_TCP_AddSocket(set, listenSocket);
    WidenListenQueue(listenSocket, kListenBacklog);
    boundPort.store(port != 0 ? port : LocalPort(listenSocket));
    registry->Context().Log("Server lauscht auf Port %u", static_cast<unsigned>(boundPort.load()));
    listening.store(true);
    if (registry->Context().Env().bots > 0) {
        bots = std::make_unique<CBotDriver>(*registry, registry->Context().Env().botSkill);
        bots->Start();
    }

    while (!IsStopRequested()) {
        SDLNet_CheckSockets(set, kAcceptWaitMs);
        ReclaimEnded();
        if (!IsStopRequested()) {
            AcceptPending();
        }
    }

    bots.reset(); // joins the bot thread before the games' connections go
    StopAllConnections();
    SDLNet_FreeSocketSet(set);
    SDLNet_TCP_Close(listenSocket);
    listenSocket = nullptr;
    listening.store(false);
    NetQuit();
    return 1;
}

// Takes every connection that is waiting, so a crowd joining at once waits one pass at most.
void CServer::AcceptPending()
{
    while (TCPsocket socket = SDLNet_TCP_Accept(listenSocket)) {
        const std::string peer = PeerAddressText(socket);
        const int fd = SocketDescriptor(socket);
        if (fd >= FD_SETSIZE) {
            // Waiting on a socket uses select(), which cannot watch descriptors this high.
            registry->Context().Log("Verbindung von %s abgewiesen: zu viele offene Dateien", peer.c_str());
            SDLNet_TCP_Close(socket);
            continue;
        }
        const size_t limit = registry->Context().Env().maxConnections;
        if (GetConnectionCount() >= limit) {
            registry->Context().Log("Verbindung von %s abgewiesen: schon %zu Verbindungen", peer.c_str(), limit);
            SDLNet_TCP_Close(socket);
            continue;
        }
        if (!AddConnection(socket)) {
            registry->Context().Log("Verbindung von %s abgewiesen: kein Thread oder keine Spielernummer frei",
                                    peer.c_str());
        }
    }
}

bool CServer::AddConnection(TCPsocket socket)
{
    TuneConnection(socket, kSendTimeoutMs);
    auto handler = std::make_unique<CServerClient>(std::make_unique<CSocketStream>(socket), *registry);
    if (!handler->HasPlayerId()) {
        return false; // the handler's destructor closes the socket
    }
    const unsigned id = handler->GetPlayerId();
    const std::string peer = PeerAddressText(socket);
    {
        std::lock_guard<std::mutex> lock(listMutex);
        if (!handler->Start()) {
            return false;
        }
        connections.push_back(std::move(handler));
    }
    registry->Context().Log("Verbindung %u von %s", id, peer.c_str());
    return true;
}

// Handlers whose connections ended on their own are joined and freed here.
void CServer::ReclaimEnded()
{
    std::vector<std::unique_ptr<CServerClient>> ended;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        for (auto& handler : connections) {
            if (handler->HasFinished()) {
                ended.push_back(std::move(handler));
            }
        }
        std::erase(connections, nullptr);
    }
    ended.clear(); // each destructor joins a thread that has already returned
}

void CServer::StopAllConnections()
{
    std::vector<std::unique_ptr<CServerClient>> stopping;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        stopping.swap(connections);
    }
    // Ask all first, then wait: the waits overlap instead of adding up.
    for (auto& handler : stopping) {
        handler->RequestStop();
    }
    for (auto& handler : stopping) {
        handler->Stop();
    }
    stopping.clear();
}
