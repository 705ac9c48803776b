// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/client/Client.h"

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/Log.h"
#include "net/ClientRequests.h"
#include "net/NetSystem.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/StateBlock.h"
#include "net/client/ClientLog.h"
#include "net/client/DescriptorStream.h"
#include "save/ScoreStore.h"

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// The picture is given a callback into QueueMessages, so the requests it builds face the same
// connection check and queue limit as the client's own.
CClient::CClient(const ScoreStore* store, uint32_t refreshInterval, uint32_t pollInterval)
    : store(store), pollInterval(pollInterval),
      picture([this](RequestList requests) { return QueueMessages(std::move(requests)); }, refreshInterval)
{
}

CClient::~CClient()
{
    // The stream is released only after Stop. NetQuit runs only if Connect started the network
    // layer for this object.
    Stop();
    stream.reset();
    if (netStarted) {
        NetQuit();
    }
}

void CClient::SetClocks(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds)
{
    picture.SetClocks({std::move(seconds), std::move(milliseconds)});
}

bool CClient::Connect(const char* host, uint16_t port)
{
    // A client that already has a stream refuses a second Connect.
    if (stream != nullptr || host == nullptr) {
        return false;
    }
    if (!netStarted) {
        if (!NetInit()) {
            return false;
        }
        netStarted = true;
    }
    IPaddress address{};
    // A resolve that returns 0 but yields INADDR_NONE is refused as well.
    if (SDLNet_ResolveHost(&address, host, port) != 0 || address.host == INADDR_NONE) {
        return false;
    }
    std::unique_ptr<CByteStream> opened = CDescriptorStream::Open(address, kConnectTimeoutMs, answerTimeoutMs);
    if (opened == nullptr || !Attach(std::move(opened))) {
        return false;
    }
    // Hello is queued before the game-list request, so it comes first in the first batch. Without
    // a store the name is all zero bytes.
    HelloRequest hello;
    hello.name = PlayerName::FromString(store != nullptr ? store->playerName : std::string());
    QueueMessage(EncodeRequest(hello));
    picture.RequestGameList();
    return true;
}

bool CClient::Attach(std::unique_ptr<CByteStream> opened)
{
    if (stream != nullptr || opened == nullptr) {
        return false;
    }
    stream = std::move(opened);
    // When the thread cannot start, the stream is dropped again, so a later Connect or Attach is
    // not refused by the stream check.
    if (!StartThread()) {
        stream.reset();
        return false;
    }
    threadStarted.store(true);
    return true;
}

bool CClient::QueueMessage(std::unique_ptr<CMessage> message)
{
    RequestList messages;
    messages.push_back(std::move(message));
    return QueueMessages(std::move(messages));
}

// Nobody would ever send what a client without connection queues.
bool CClient::QueueMessages(RequestList messages)
{
    // The list is taken whole or not at all. A null entry or too little room refuses every message
    // in it.
    if (!IsConnected()) {
        return false;
    }
    for (const auto& message : messages) {
        if (message == nullptr) {
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(queueMutex);
    // The message about the full queue is logged only while queueFullLogged is still clear.
    if (outQueue.size() + messages.size() > kMaxQueuedRequests) {
        if (!queueFullLogged) {
            LogClientError("->Error: Too many requests waiting, dropping more");
            queueFullLogged = true;
        }
        return false;
    }
    for (auto& message : messages) {
        outQueue.push_back(std::move(message));
    }
    return true;
}

std::vector<uint8_t> CClient::QueuedTypes()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    std::vector<uint8_t> types;
    for (const auto& message : outQueue) {
        types.push_back(RequestType(*message));
    }
    return types;
}

std::vector<std::vector<uint8_t>> CClient::QueuedBytes()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    std::vector<std::vector<uint8_t>> queued;
    for (const auto& message : outQueue) {
        // Each message's bytes are copied out under the lock, so the caller gets data the sender
        // thread can no longer change.
        queued.emplace_back(message->GetData(), message->GetData() + message->size);
    }
    return queued;
}

void CClient::RequestLevelList()
{
    QueueMessage(EncodeRequest(MessageType::LevelList));
}

bool CClient::CreateGame(const std::string& name, uint8_t maxPlayers, uint8_t lateJoin, uint8_t spectatorsAllowed,
                         const std::string& password, const std::vector<uint8_t>& levelKeys)
{
    CreateGameRequest request;
    request.name = GameName::FromString(name);
    request.maxPlayers = maxPlayers;
    request.lateJoin = lateJoin;
    request.spectatorsAllowed = spectatorsAllowed;
    request.password = Password::FromString(password);
    RequestList requests; // the game and its levels leave in one batch
    requests.push_back(EncodeRequest(request));
    // Each level key gets its own ConfigureLevels request. The result of QueueMessages is ignored,
    // so CreateGame reports true even when the batch was refused.
    for (uint8_t key : levelKeys) {
        ConfigureLevelsRequest levels;
        levels.mode = ELevelsMode::Add;
        levels.keys = {key};
        requests.push_back(EncodeRequest(levels));
    }
    QueueMessages(std::move(requests));
    return true;
}

bool CClient::JoinGame(uint16_t gameId, const std::string& password)
{
    // A join that could not be queued also returns true.
    if (!BeginJoin(gameId, password)) {
        return true; // no connection: no game
    }
    const uint64_t deadline = CClientPicture::SteadyMilliseconds() + kJoinTimeoutMs;
    while (JoinPending()) {
        const uint64_t now = CClientPicture::SteadyMilliseconds();
        if (now >= deadline) {
            break;
        }
        // The sleep is the smallest of pollInterval, the time left and 20 ms. With pollInterval 50
        // and 7 ms left, it sleeps 7 ms.
        const uint64_t slice = std::min<uint64_t>({pollInterval, deadline - now, 20});
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
    // EndJoin runs both when the wait ends and when the deadline passes.
    EndJoin();
    return true;
}

bool CClient::BeginJoin(uint16_t gameId, const std::string& password)
{
    JoinGameRequest request;
    request.id = gameId;
    request.password = Password::FromString(password);
    // The wait is raised before the request can leave, so an answer that comes at once is
    // not missed.
    const int32_t previousGameId = picture.BeginJoin(gameId);
    if (!QueueMessage(EncodeRequest(request))) {
        // When the request cannot be queued, the picture is set back to the game id it had before
        // BeginJoin.
        picture.AbortJoin(previousGameId);
        return false;
    }
    return true;
}

void CClient::EndJoin()
{
    // When EndJoinWait reports true, a LeaveGame is queued. In both cases the player list is
    // requested afterwards.
    if (picture.EndJoinWait()) {
        QueueMessage(EncodeRequest(MessageType::LeaveGame));
    }
    picture.RequestPlayerList();
}

void CClient::SetReady()
{
    QueueMessage(EncodeRequest(MessageType::Ready));
}

void CClient::LeaveGame()
{
    // The picture leaves first, so the local state changes even if the LeaveGame request is
    // refused.
    picture.Leave();
    QueueMessage(EncodeRequest(MessageType::LeaveGame));
}

void CClient::ReportDied()
{
    QueueMessage(EncodeRequest(MessageType::Died));
}

void CClient::ReportRoundWon()
{
    QueueMessage(EncodeRequest(MessageType::RoundWon));
}

bool CClient::SendChat(const std::string& text)
{
    const uint64_t now = picture.NowMilliseconds();
    // lastChatSent changes only after a successful queue, so a refused line does not restart the
    // interval.
    if (text.empty() || (lastChatSent && now - *lastChatSent < kChatIntervalMs)) {
        return false;
    }
    if (!QueueMessage(EncodeRequest(ChatRequest{ChatText::FromString(text)}))) {
        return false;
    }
    lastChatSent = now;
    return true;
}

void CClient::SetOwnTaxi(const PlayerState* record)
{
    ownTaxi = record;
    if (record == nullptr) {
        // hasOwnBlock is cleared under queueMutex because QueueStateUpdate reads it under that
        // lock on the client thread.
        std::lock_guard<std::mutex> lock(queueMutex);
        hasOwnBlock = false;
        return;
    }
    SyncOwnTaxi();
}

void CClient::SyncOwnTaxi()
{
    if (ownTaxi == nullptr) {
        return;
    }
    // The block is built outside the lock; only storing it and setting hasOwnBlock happen under
    // queueMutex.
    const PlayerStateBlock block = BlockOfRecord(*ownTaxi);
    std::lock_guard<std::mutex> lock(queueMutex);
    ownBlock = block;
    hasOwnBlock = true;
}

RemoteTaxiMap CClient::CopyRemoteTaxis() const
{
    return picture.CopyRemoteTaxis();
}

void CClient::OnStopRequested()
{
    if (stream != nullptr) {
        stream->Interrupt();
    }
}

// Passes keep a fixed rhythm: the wait after a pass is shortened by the pass's own round
// trip, so positions arrive every pollInterval and not every pollInterval + round trip.
int CClient::Run()
{
    // The rule for nextPass keeps the rhythm. With pollInterval 50 and nextPass 1000, a pass
    // ending at 1030 gives 1050 and a 20 ms wait. A pass ending at 1080 gives 1080 with no wait,
    // and the missed slot is not made up. The wait sleeps at most 10 ms at a time, so a stop
    // request is seen quickly.
    uint64_t nextPass = CClientPicture::SteadyMilliseconds();
    while (!IsStopRequested()) {
        if (!Pass()) {
            Stop(); // from the thread itself: only raises the flag
            break;
        }
        const uint64_t now = CClientPicture::SteadyMilliseconds();
        nextPass = std::max(nextPass + pollInterval, now);
        while (!IsStopRequested()) {
            const uint64_t current = CClientPicture::SteadyMilliseconds();
            if (current >= nextPass) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(nextPass - current, 10)));
        }
    }
    return 0;
}

bool CClient::Pass()
{
    // A Time request goes into every pass once the picture holds a non-zero token.
    if (picture.GetToken() != 0) {
        QueueMessage(EncodeRequest(MessageType::Time));
    }
    QueueStateUpdate();
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // An empty queue means this pass neither sends nor receives.
        if (outQueue.empty()) {
            return true;
        }
    }
    return SendBatch() && ReceiveBatch(*stream);
}

void CClient::QueueStateUpdate()
{
    const bool racing = picture.IsRacing();
    const uint64_t now = picture.NowMilliseconds();
    // Passes keep a pollInterval rhythm, so one update per pass is one per interval on
    // average. A pass that catches up after a late one may come early; a strict test
    // would skip it and leave the other racers a whole interval behind.
    const bool due = !stateEverSent || now - lastStateSent >= pollInterval / 2;
    std::lock_guard<std::mutex> lock(queueMutex);
    if (!racing || !hasOwnBlock || !due) {
        return;
    }
    StateUpdateRequest update;
    update.block = ownBlock;
    // The update is pushed straight onto outQueue, not through QueueMessages, so
    // kMaxQueuedRequests does not limit it. Without a connection nothing is queued, but the send
    // time is still recorded.
    if (IsConnected()) {
        outQueue.push_back(EncodeRequest(update));
    }
    lastStateSent = now;
    stateEverSent = true;
    lastStateQueuedAt.store(Clock::now().time_since_epoch().count());
}

// The queue is taken out under the lock and sent without it, so the main thread never
// waits for the socket.
bool CClient::SendBatch()
{
    std::vector<std::unique_ptr<CMessage>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // The server reads one byte of the count.
        while (!outQueue.empty() && batch.size() < 255) {
            batch.push_back(std::move(outQueue.front()));
            outQueue.pop_front();
        }
    }
    // One write for the whole batch: small writes one after another would wait for the
    // server's acknowledgement of the first.
    std::vector<uint8_t> bytes;
    // The picture's current token goes into the batch header.
    EncodeBatch(picture.GetToken(), batch, bytes);
    if (!stream->Write(bytes.data(), bytes.size())) {
        // The header and the messages go out together, so a failure is the header's.
        logging::Write(ELogLevel::Error, "client", "->Error Sending Header: %s\n", SDLNet_GetError());
        return false;
    }
    return true;
}

bool CClient::ReceiveBatch(CByteStream& from, CClientPicture& into, uint32_t timeoutMs)
{
    // One deadline covers every read in the batch, so the header and all messages must arrive
    // within timeoutMs together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t headerBytes[kBatchHeaderSize];
    if (from.Read(headerBytes, sizeof headerBytes, deadline) != EStreamResult::Ok) {
        LogClientError("->Error Receiving Message!");
        return false;
    }
    CWireReader headerReader(headerBytes, sizeof headerBytes);
    BatchHeader header;
    header.Read(headerReader);
    // BeginBatch is called once the header has been read and before any message is handed to the
    // picture.
    into.BeginBatch();
    for (uint32_t i = 0; i < header.count; ++i) {
        uint8_t head[kServerHeaderSize];
        if (from.Read(head, sizeof head, deadline) != EStreamResult::Ok) {
            LogClientError("->Error receiving response message!");
            return false;
        }
        // The length is big-endian and counts the header itself. A length equal to
        // kServerHeaderSize has no body, and anything shorter ends the batch.
        const uint16_t length = static_cast<uint16_t>(head[0] << 8 | head[1]);
        if (length < kServerHeaderSize) {
            LogClientError("->Error receiving response message!");
            return false;
        }
        // The message is made with the full length and the header already copied in; the body is
        // read into the space after it.
        CMessage message(length, head, sizeof head);
        if (length > kServerHeaderSize && from.Read(message.GetData() + kServerHeaderSize, length - kServerHeaderSize,
                                                    deadline) != EStreamResult::Ok) {
            LogClientError("->Error receiving response message!");
            return false;
        }
        // A message the picture rejects ends the batch, and the messages after it are left unread.
        if (!into.HandleMessage(message)) {
            return false;
        }
    }
    return true;
}
