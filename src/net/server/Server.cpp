// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/Server.h"

#include <netinet/in.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <utility>

#include "net/NetSystem.h"
#include "net/SocketStream.h"

namespace {

// Listen-queue length handed to WidenListenQueue; connections that arrive between two accept
// passes wait in that queue until AcceptPending takes them.
constexpr int kListenBacklog = 128;

} // namespace

// The port is kept as given; a port of 0 is resolved only in Run, once the listening socket
// exists.
CServer::CServer(uint16_t port, bool multiGame, const std::string& levelDir, ServerEnvironment env)
    : registry(std::make_unique<CGameRegistry>(multiGame, levelDir, std::move(env))), port(port)
{
}

CServer::~CServer()
{
    // Stop ends the listener thread first, so Run has left its loop before the connection list is
    // touched below.
    Stop();
    StopAllConnections(); // handlers of a listener that never ran or ended early
}

size_t CServer::GetConnectionCount()
{
    // The listener thread changes the list while the owner may poll the count, so every read takes
    // listMutex.
    std::lock_guard<std::mutex> lock(listMutex);
    return connections.size();
}

size_t CServer::GetConnectionCount(uint32_t host)
{
    std::lock_guard<std::mutex> lock(listMutex);
    // ForgetLocked erases an address whose count reaches zero, so an address missing from the map
    // has no live connection and counts 0.
    const auto count = perAddress.find(host);
    return count != perAddress.end() ? count->second : 0;
}

int CServer::Run()
{
    // Each failure returns -1 after undoing what was opened; only the normal end of the loop
    // returns 1.
    if (!NetInit()) {
        registry->Context().LogError("SDLNet_Init: %s", SDLNet_GetError());
        return -1;
    }
    // A listening socket left over from an earlier Run is closed before a new one is opened.
    if (listenSocket != nullptr) {
        SDLNet_TCP_Close(listenSocket);
    }
    const uint32_t bindHost = registry->Context().Env().bindHost;
    listenSocket = OpenListener(bindHost, port);
    // The set watches only the listening socket, so the wait in the loop wakes on a pending
    // connection or after kAcceptWaitMs. A failed open and a failed set allocation both take the
    // error branch below.
    SDLNet_SocketSet set = listenSocket != nullptr ? SDLNet_AllocSocketSet(1) : nullptr;
    if (set == nullptr) {
        if (listenSocket != nullptr) {
            SDLNet_TCP_Close(listenSocket);
            listenSocket = nullptr;
        }
        // With INADDR_ANY the log line names only the port; a specific bind address is printed as
        // well.
        if (bindHost == INADDR_ANY) {
            registry->Context().LogError("Port %u kann nicht geoeffnet werden: %s", static_cast<unsigned>(port),
                                         SDLNet_GetError());
        } else {
            registry->Context().LogError("Port %u auf %s kann nicht geoeffnet werden: %s", static_cast<unsigned>(port),
                                         CJoinGuard::AddressText(bindHost).c_str(), SDLNet_GetError());
        }
        NetQuit();
        return -1;
    }
    SDLNet_TCP_AddSocket(set, listenSocket);
    WidenListenQueue(listenSocket, kListenBacklog);
    // With port 0 the system picks a free port, and LocalPort reads it back so GetPort tells the
    // real one. boundPort is stored before listening, so an owner that sees IsListening true also
    // reads the right port.
    boundPort.store(port != 0 ? port : LocalPort(listenSocket));
    if (bindHost == INADDR_ANY) {
        registry->Context().Log("Server lauscht auf Port %u", static_cast<unsigned>(boundPort.load()));
    } else {
        registry->Context().Log("Server lauscht auf Port %u, Adresse %s", static_cast<unsigned>(boundPort.load()),
                                CJoinGuard::AddressText(bindHost).c_str());
    }
    listening.store(true);
    // Bots start only once the server listens and stop before the connections do.
    if (registry->Context().Env().bots > 0) {
        bots = std::make_unique<CBotDriver>(*registry, registry->Context().Env().botSkill);
        bots->Start();
    }

    while (!IsStopRequested()) {
        // The result is not needed: AcceptPending simply finds nothing when no connection waits.
        SDLNet_CheckSockets(set, kAcceptWaitMs);
        // Reclaiming on every pass frees the seats and per-address counts of ended connections
        // within one wait slice.
        ReclaimEnded();
        LogGuessReports();
        // Checked again so that no new handler starts after a stop was requested during the wait.
        if (!IsStopRequested()) {
            AcceptPending();
        }
    }

    bots.reset(); // joins the bot thread before the games' connections go
    // Every handler still in the list is stopped before the listening socket closes.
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
    // Accepts until none is pending; each socket is either refused and closed here or handed to a
    // handler.
    while (TCPsocket socket = SDLNet_TCP_Accept(listenSocket)) {
        const IPaddress* address = SDLNet_TCP_GetPeerAddress(socket);
        // A socket without a peer address counts as host 0, so all such sockets share one
        // per-address count.
        const uint32_t host = address != nullptr ? address->host : 0;
        // The peer text is taken now, while the socket is still open, for the log lines below.
        const std::string peer = PeerAddressText(socket);
        const ERefusal refusal = Refusal(socket, host);
        if (refusal != REFUSAL_NONE) {
            LogRefusal(refusal, host, peer);
            // A refused socket is closed at once, without a handler thread.
            SDLNet_TCP_Close(socket);
            continue;
        }
        // On failure the socket was already closed when the handler was destroyed inside
        // AddConnection.
        if (!AddConnection(socket, host)) {
            registry->Context().LogError("Verbindung von %s abgewiesen: kein Thread oder keine Spielernummer frei",
                                         peer.c_str());
        }
    }
}

CServer::ERefusal CServer::Refusal(TCPsocket socket, uint32_t host)
{
    // Checks run in this order: descriptor limit, per-address limit, total limit, reserved seats.
    // The first that applies is the reason logged.
    if (SocketDescriptor(socket) >= FD_SETSIZE) {
        return REFUSAL_DESCRIPTORS;
    }
    const ServerEnvironment& env = registry->Context().Env();
    // A maxPerAddress of 0 turns the per-address limit off. With 4, an address already holding 4
    // connections is refused its fifth.
    if (env.maxPerAddress != 0 && GetConnectionCount(host) >= env.maxPerAddress) {
        return REFUSAL_ADDRESS;
    }
    const size_t total = GetConnectionCount();
    // The total counts live handlers only; the socket being judged is not yet among them.
    if (total >= env.maxConnections) {
        return REFUSAL_TOTAL;
    }
    return IsReserveRefused(total, host) ? REFUSAL_RESERVE : REFUSAL_NONE;
}

bool CServer::IsReserveRefused(size_t total, uint32_t host)
{
    constexpr size_t kBusyAddress = 2;
    const ServerEnvironment& env = registry->Context().Env();
    // Example: maxConnections 512 and reservedSeats 16 give reserved 16; from 496 live connections
    // on, an address holding 2 or more is refused, while one holding 0 or 1 is still admitted up
    // to 512. min keeps reserved from exceeding the total.
    const size_t reserved = std::min(env.reservedSeats, env.maxConnections);
    return total + reserved >= env.maxConnections && GetConnectionCount(host) >= kBusyAddress;
}

void CServer::LogGuessReports()
{
    const CServerContext& context = registry->Context();
    // Runs once per accept pass, so a due count is logged even when no further wrong guess arrives
    // to trigger it.
    for (const CJoinGuard::Report& report : registry->JoinGuard().TakeDueReports(context.Now())) {
        context.Log("%s", CJoinGuard::ReportLine(report).c_str());
    }
}

namespace {

// Used both by RefusalLine and by the per-address table refusalLogged.
constexpr uint32_t kRefusalLogIntervalSeconds = 60;

// The tail of a rate-limited refusal line: what the minute's silence means, and how many
// attempts the last minute refused without a line.
std::string RefusalLineTail(size_t unreported)
{
    std::string tail = " (weitere Versuche werden eine Minute lang nicht gemeldet";
    // The count of silent refusals is added only when there were any.
    if (unreported > 0) {
        tail += "; seit der letzten Meldung " + std::to_string(unreported) + " weitere abgewiesen";
    }
    return tail + ")";
}

} // namespace

void CServer::LogRefusal(ERefusal refusal, uint32_t host, const std::string& peer)
{
    const CServerContext& context = registry->Context();
    switch (refusal) {
    case REFUSAL_DESCRIPTORS:
        // Waiting on a socket uses select(), which cannot watch descriptors this high.
        if (const auto unreported = descriptorRefusals.Take(context.Now())) {
            context.LogError("Verbindung von %s abgewiesen: zu viele offene Dateien%s", peer.c_str(),
                             RefusalLineTail(*unreported).c_str());
        }
        break;
    // Per-address refusals keep their own table, one line per address, not one for the whole
    // server.
    case REFUSAL_ADDRESS: LogPerAddressRefusal(host, peer); break;
    case REFUSAL_TOTAL:
        // Example: a line at clock 100, refusals at 110 and 130 stay silent; one at 160 logs with
        // "2 more refused".
        if (const auto unreported = totalRefusals.Take(context.Now())) {
            context.Log("Verbindung von %s abgewiesen: schon %zu Verbindungen%s", peer.c_str(),
                        context.Env().maxConnections, RefusalLineTail(*unreported).c_str());
        }
        break;
    case REFUSAL_RESERVE:
        if (const auto unreported = reserveRefusals.Take(context.Now())) {
            context.Log("Verbindung von %s abgewiesen: die letzten %zu Plaetze bleiben Adressen mit hoechstens einer "
                        "Verbindung%s",
                        peer.c_str(), std::min(context.Env().reservedSeats, context.Env().maxConnections),
                        RefusalLineTail(*unreported).c_str());
        }
        break;
    // AcceptPending never passes REFUSAL_NONE here.
    case REFUSAL_NONE: break;
    }
}

// One line per address and minute, however often it tries; the table forgets addresses
// that have been quiet for a minute, so it stays small.
void CServer::LogPerAddressRefusal(uint32_t host, const std::string& peer)
{
    const uint32_t now = registry->Context().Now();
    // Entries a minute old or older are dropped before the lookup. Example: host logged at 100; a
    // refusal at 159 finds the entry and stays silent, one at 160 finds it erased and gets a new
    // line.
    std::erase_if(refusalLogged, [&](const auto& entry) { return now - entry.second >= kRefusalLogIntervalSeconds; });
    // emplace fails when the host is still in the table, that is, when it already got its line
    // this minute.
    if (!refusalLogged.emplace(host, now).second) {
        return;
    }
    // Per-address refusals are not counted between lines, so the tail carries no count.
    registry->Context().Log("Verbindung von %s abgewiesen: schon %zu Verbindungen von dieser Adresse%s", peer.c_str(),
                            registry->Context().Env().maxPerAddress, RefusalLineTail(0).c_str());
}

std::optional<size_t> CServer::RefusalLine::Take(uint32_t now)
{
    // The first refusal ever finds no lastLogged and always gets a line. Unsigned subtraction: a
    // clock value below lastLogged gives a large difference and so also a line.
    if (lastLogged && now - *lastLogged < kRefusalLogIntervalSeconds) {
        ++unreported;
        return std::nullopt;
    }
    lastLogged = now;
    // Returns the silent count for this line and starts counting afresh from 0.
    return std::exchange(unreported, 0);
}

bool CServer::AddConnection(TCPsocket socket, uint32_t host)
{
    // The socket is tuned with the send timeout before any handler thread uses it.
    TuneConnection(socket, kSendTimeoutMs);
    // From here the handler owns the socket through its stream.
    auto handler = std::make_unique<CServerClient>(std::make_unique<CSocketStream>(socket), *registry);
    handler->SetPeerHost(host);
    // Without a free player id the handler is destroyed on return and, with it, the socket.
    if (!handler->HasPlayerId()) {
        return false; // the handler's destructor closes the socket
    }
    const unsigned id = handler->GetPlayerId();
    // Read before Start, after which the socket belongs to the handler's thread.
    const std::string peer = PeerAddressText(socket);
    {
        std::lock_guard<std::mutex> lock(listMutex);
        // A handler whose thread does not start is destroyed on return, never entering the list or
        // the counts.
        if (!handler->Start()) {
            return false;
        }
        connections.push_back(Connection{std::move(handler), host});
        // Every increment here is undone by ForgetLocked when the connection is reclaimed.
        ++perAddress[host];
    }
    registry->Context().Log("Verbindung %u von %s", id, peer.c_str());
    return true;
}

void CServer::ForgetLocked(const Connection& connection)
{
    // Called with listMutex held; removing the entry at zero keeps the map to addresses with live
    // connections.
    const auto count = perAddress.find(connection.host);
    if (count != perAddress.end() && --count->second == 0) {
        perAddress.erase(count);
    }
}

// Handlers whose connections ended on their own are joined and freed here.
void CServer::ReclaimEnded()
{
    // Handlers are moved out under the lock and destroyed after it, so their joins never hold
    // listMutex, which GetConnectionCount and EndGames take.
    std::vector<std::unique_ptr<CServerClient>> ended;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        std::erase_if(connections, [&](Connection& connection) {
            if (!connection.handler->HasFinished()) {
                return false;
            }
            ForgetLocked(connection);
            ended.push_back(std::move(connection.handler));
            return true;
        });
    }
    ended.clear(); // each destructor joins a thread that has already returned
}

void CServer::EndGames(uint32_t waitMs)
{
    bool ended = false;
    for (const std::shared_ptr<CGameSession>& game : registry->ListedGames()) {
        // EndEarly is called before the ||, so every game is ended, not only up to the first that
        // reports true.
        ended = game->EndEarly() || ended;
    }
    // When no game ended there is no end to deliver and nothing to wait for.
    if (!ended) {
        return;
    }
    // The batch being answered as the game ended may have gone without the end; the
    // one after carries it.
    constexpr uint64_t kBatchesToWait = 2;
    // A snapshot per handler of its batch count plus two; connections accepted later are not in it
    // and are not waited for.
    std::map<const CServerClient*, uint64_t> due;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        for (const Connection& connection : connections) {
            due[connection.handler.get()] = connection.handler->GetBatchesSent() + kBatchesToWait;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        bool waiting = false;
        {
            std::lock_guard<std::mutex> lock(listMutex);
            for (const Connection& connection : connections) {
                const auto found = due.find(connection.handler.get());
                // A handler still holds the wait while it is in the snapshot, not finished, and
                // short of its target. Example: 7 batches sent at the snapshot gives a target of
                // 9.
                waiting = waiting || (found != due.end() && !connection.handler->HasFinished() &&
                                      connection.handler->GetBatchesSent() < found->second);
            }
        }
        if (!waiting) {
            return;
        }
        // Polls every 10 ms until every handler is done or waitMs has passed, whichever comes
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CServer::StopAllConnections()
{
    // The list and the counts are emptied under the lock, so the counts read 0 at once while the
    // handlers stop outside it.
    std::vector<std::unique_ptr<CServerClient>> stopping;
    {
        std::lock_guard<std::mutex> lock(listMutex);
        for (Connection& connection : connections) {
            stopping.push_back(std::move(connection.handler));
        }
        connections.clear();
        perAddress.clear();
    }
    // Ask all first, then wait: the waits overlap instead of adding up.
    for (auto& handler : stopping) {
        handler->RequestStop();
    }
    for (auto& handler : stopping) {
        handler->Stop();
    }
    // Destroying the handlers runs their destructors, which stop them and finish their
    // connections.
    stopping.clear();
}
