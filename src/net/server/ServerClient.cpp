// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/ServerClient.h"

#include <algorithm>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "net/ClientRequests.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/server/GameRegistry.h"
#include "net/server/GameSession.h"
#include "net/server/ServerContext.h"

namespace {

using Clock = CByteStream::Clock;

// One chat-flood line per connection and minute at most.
constexpr uint32_t kChatReportIntervalSeconds = 60;

// Freed queue storage sits in the allocator's arenas otherwise, and a flood leaves
// hundreds of megabytes there after everyone has gone.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    // malloc_trim(0) hands free heap memory back to the system; other C libraries keep it.
    malloc_trim(0);
#endif
}

// begun tells whether the unit's first byte had arrived: a timeout before it is idling, after it a
// message too slow to complete.
const char* StreamFailure(EStreamResult result, bool begun)
{
    switch (result) {
    case EStreamResult::TimedOut:
        return begun ? "Nachricht nicht rechtzeitig vollstaendig" : "zu lange ohne vollstaendigen Stapel";
    case EStreamResult::Stopped: return "Server stoppt";
    // A null reason leaves endReason empty, so Finish logs an ordinary end.
    default: return nullptr; // closed by the peer: an ordinary end
    }
}

// Requests that look around without taking part: a connection sending only these is
// not playing, however often it sends them.
bool IsLookingAround(uint8_t type)
{
    // A type outside the enum falls to default and counts as taking part.
    switch (static_cast<MessageType>(type)) {
    case MessageType::Hello:
    case MessageType::Time:
    case MessageType::GameCount:
    case MessageType::GameList:
    case MessageType::GameDetails:
    case MessageType::LobbyPlayers:
    case MessageType::LevelList: return true;
    default: return false;
    }
}

} // namespace

// The requests this side handles; the reserved type is skipped, and a type no client may
// send (the message table says which) ends the connection.
const std::array<CServerClient::Handler, kMessageTypeCount> CServerClient::kHandlers =
    IndexHandlers<CServerClient::Handler>({
        {MessageType::Hello, &CServerClient::OnHello},
        {MessageType::QuitGame, &CServerClient::OnQuitGame},
        {MessageType::Chat, &CServerClient::OnChat},
        {MessageType::Time, &CServerClient::OnTime},
        {MessageType::CreateGame, &CServerClient::OnCreateGame},
        {MessageType::GameCount, &CServerClient::OnGameCount},
        {MessageType::GameList, &CServerClient::OnGameList},
        {MessageType::GameDetails, &CServerClient::OnGameDetails},
        {MessageType::LobbyPlayers, &CServerClient::OnLobbyPlayers},
        {MessageType::LevelList, &CServerClient::OnLevelList},
        {MessageType::MapFile, &CServerClient::OnMapFile},
        {MessageType::ConfigureLevels, &CServerClient::OnConfigureLevels},
        {MessageType::Ready, &CServerClient::OnReady},
        {MessageType::JoinGame, &CServerClient::OnJoinGame},
        {MessageType::LeaveGame, &CServerClient::OnLeaveGame},
        {MessageType::Died, &CServerClient::OnDied},
        {MessageType::StateUpdate, &CServerClient::OnStateUpdate},
        {MessageType::GamePlayers, &CServerClient::OnGamePlayers},
        {MessageType::Scores, &CServerClient::OnScores},
        {MessageType::RoundWon, &CServerClient::OnRoundWon},
    });

// A player id is leased from the context's pool; lastPlayerRequest starts now, so lobby idling
// counts from the connect.
CServerClient::CServerClient(std::unique_ptr<CByteStream> stream, CGameRegistry& registry)
    : stream(std::move(stream)), registry(registry), context(registry.Context()), idLease(context.PlayerIds()),
      lastPlayerRequest(context.Now()), lastBatchDone(Clock::now())
{
    // Only a handler with an id is reachable through the outbox; one without an id is discarded by
    // the server.
    if (HasPlayerId()) {
        registry.Outbox().Add(GetPlayerId(), this);
    }
}

CServerClient::~CServerClient()
{
    // Finish checks its finished flag, so it does its work once whether Run already called it or
    // not.
    Stop();
    Finish();
}

PlayerIdent CServerClient::GetIdent() const
{
    // name is written by OnHello on the handler thread and read here from other threads, hence
    // identMutex.
    std::lock_guard<std::mutex> lock(identMutex);
    return PlayerIdent{GetPlayerId(), name};
}

void CServerClient::QueueMessage(std::unique_ptr<CMessage> message)
{
    if (message == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex);
    // A message that would pass kMaxQueuedBytes is dropped and only marks the queue overflowed;
    // the next SendAnswerBatch then ends the connection.
    if (queuedBytes + message->size > kMaxQueuedBytes) {
        overflowed = true;
        return;
    }
    queuedBytes += message->size;
    outQueue.push_back(std::move(message));
}

void CServerClient::QueueChatLine(uint16_t senderId, const ChatText& text)
{
    // Encoded before the lock, so queueMutex is held only for the size check and the push.
    std::unique_ptr<CMessage> line = EncodeChatLine(ChatLineAnswer{senderId, text});
    std::lock_guard<std::mutex> lock(queueMutex);
    // Chat meets the lower kChatQueueLimit; a skipped line is only counted and the connection is
    // kept.
    if (queuedBytes + line->size > kChatQueueLimit) {
        chatSkipped.fetch_add(1);
        return;
    }
    queuedBytes += line->size;
    outQueue.push_back(std::move(line));
}

bool CServerClient::SendMapFile(uint8_t levelKey)
{
    std::vector<uint8_t> bytes;
    const CLevelTable::EReadResult result = context.ReadLevel(levelKey, bytes);
    // Only an over-long level is logged; every result other than Ok returns false, and OnMapFile
    // then answers with a refusal.
    if (result == CLevelTable::EReadResult::TooLong) {
        std::string file;
        context.Levels().GetFileName(levelKey, file);
        context.LogError("Level %s ist zu lang fuer eine Nachricht", PrintableText(file).c_str());
    }
    if (result != CLevelTable::EReadResult::Ok) {
        return false;
    }
    // Returns true even if QueueMessage drops the answer at the queue limit.
    QueueMessage(EncodeMapFileAnswer(bytes.data(), bytes.size()));
    return true;
}

std::vector<std::unique_ptr<CMessage>> CServerClient::TakeQueue()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    std::vector<std::unique_ptr<CMessage>> taken;
    taken.reserve(outQueue.size());
    for (auto& message : outQueue) {
        taken.push_back(std::move(message));
    }
    // A deque keeps its blocks after clear(); a large one gives them back.
    if (queuedBytes >= kTrimAfterBytes) {
        std::deque<std::unique_ptr<CMessage>>().swap(outQueue);
    } else {
        outQueue.clear();
    }
    // The limit in QueueMessage counts afresh from an empty queue after each batch.
    queuedBytes = 0;
    return taken;
}

void CServerClient::ReleaseQueue()
{
    size_t released = 0;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        released = queuedBytes;
        // Swapping with a new deque frees the blocks whatever the size; the heap is trimmed only
        // after a large backlog.
        std::deque<std::unique_ptr<CMessage>>().swap(outQueue);
        queuedBytes = 0;
    }
    if (released >= kTrimAfterBytes) {
        GiveBackFreedMemory();
    }
}

int CServerClient::Run()
{
    // Reset so the idle limit counts from the thread's start rather than from construction.
    lastBatchDone = Clock::now();
    // ServeBatch returns false on any stream failure or GiveUp; Finish then runs on this thread.
    while (!IsStopRequested() && ServeBatch()) { }
    Finish();
    return 0;
}

void CServerClient::OnStopRequested()
{
    // Interrupting the stream wakes a blocked wait or read, so a stop need not wait for the idle
    // deadline.
    stream->Interrupt();
}

bool CServerClient::GiveUp(const char* reason)
{
    // Only the first reason is kept; a later failure caused by the stop does not overwrite it.
    if (endReason.empty() && reason != nullptr) {
        endReason = reason;
    }
    Stop(); // from the own thread this only raises the flag
    return false;
}

// Waits for the first byte of a unit (a batch header or a message) until the idle
// deadline; from that byte on the unit must be complete within the message limit.
bool CServerClient::ReadUnit(uint8_t* out, size_t count, Clock::time_point idleDeadline,
                             Clock::time_point& unitDeadline)
{
    EStreamResult result = stream->WaitReadable(idleDeadline);
    if (result != EStreamResult::Ok) {
        return GiveUp(StreamFailure(result, false));
    }
    // Example: with the idle deadline 60 s away and a 5 s messageLimit the unit must complete
    // within 5 s; with the idle deadline 2 s away, within 2 s.
    unitDeadline = std::min(idleDeadline, Clock::now() + context.Env().messageLimit);
    result = stream->Read(out, count, unitDeadline);
    if (result != EStreamResult::Ok) {
        return GiveUp(StreamFailure(result, true));
    }
    return true;
}

bool CServerClient::ReadRequest(CMessage& message, bool logInRule, Clock::time_point idleDeadline)
{
    // Only the header is read first; its length field decides how much more to read.
    message.Resize(static_cast<uint16_t>(kClientHeaderSize));
    Clock::time_point deadline;
    if (!ReadUnit(message.GetData(), kClientHeaderSize, idleDeadline, deadline)) {
        return false;
    }
    CWireReader header(message.GetData(), message.size);
    // The length counts the header itself and is big-endian.
    const uint16_t length = header.U16BE(0);
    const uint8_t type = header.U8(2);
    char reason[64];
    // Before a Hello on this connection any other request ends it.
    if (logInRule && type != static_cast<uint8_t>(MessageType::Hello)) {
        return GiveUp("erste Nachricht ohne Anmeldung ist kein Hello");
    }
    // A length below the header size would give a negative body length.
    if (length < kClientHeaderSize) {
        std::snprintf(reason, sizeof reason, "Nachrichtenlaenge %u unter 3", static_cast<unsigned>(length));
        return GiveUp(reason);
    }
    // ClientMaySend rejects types a client may not send, and the connection ends.
    if (!ClientMaySend(type)) {
        std::snprintf(reason, sizeof reason, "unzulaessiger Nachrichtentyp %u", static_cast<unsigned>(type));
        return GiveUp(reason);
    }
    message.Resize(length);
    // The body must arrive within the same deadline as the header, not a fresh one.
    const EStreamResult result =
        stream->Read(message.GetData() + kClientHeaderSize, length - kClientHeaderSize, deadline);
    if (result != EStreamResult::Ok) {
        return GiveUp(StreamFailure(result, true));
    }
    return true;
}

bool CServerClient::ServeBatch()
{
    // The idle deadline counts from the end of the previous batch.
    const Clock::time_point idleDeadline = lastBatchDone + context.Env().idleLimit;
    uint8_t headerBytes[kBatchHeaderSize];
    Clock::time_point unused;
    if (!ReadUnit(headerBytes, sizeof headerBytes, idleDeadline, unused)) {
        return false;
    }
    CWireReader headerReader(headerBytes, sizeof headerBytes);
    BatchHeader header;
    header.Read(headerReader);
    // Every batch must carry the token this connection last handed out; a token of 0 means no
    // Hello has been answered yet, so logInRule demands Hello first.
    if (header.token != token) {
        return GiveUp("falsches Sitzungstoken");
    }
    bool logInRule = header.token == 0;
    // Only the low byte counts, so one batch holds at most 255 requests.
    const uint8_t count = static_cast<uint8_t>(header.count & 0xFF);
    // One message is reused for the whole batch, so its buffer is not allocated again for each
    // request.
    CMessage message(0);
    for (uint8_t i = 0; i < count; ++i) {
        if (!ReadRequest(message, logInRule, idleDeadline)) {
            return false;
        }
        const uint8_t type = message.GetData()[2];
        // A type with no handler, the reserved one, is read and skipped.
        if (kHandlers[type] != nullptr) {
            (this->*kHandlers[type])(message);
        }
        // Only requests that take part reset the lobby idle clock.
        if (!IsLookingAround(type)) {
            lastPlayerRequest = context.Now();
        }
        // After a Hello, the batch's later requests need no Hello; the batch header was read with
        // the old token already.
        if (type == static_cast<uint8_t>(MessageType::Hello)) {
            logInRule = false;
        }
    }
    lastBatchDone = Clock::now();
    // The batch's own time decides about idling: read after the answer went out, the clock
    // may already count the client's next batch, which would then meet a closed connection.
    const uint32_t now = context.Now();
    if (!SendAnswerBatch()) {
        return false;
    }
    // EndGames counts these to tell when the end of a game has reached each player.
    batchesSent.fetch_add(1);
    // A player in a game never idles out in the lobby.
    if (game != nullptr) {
        lastPlayerRequest = now;
    } else if (IdleInLobbyTooLong(now)) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "in keinem Spiel und seit %u s nur Zeit- und Listenabfragen",
                      static_cast<unsigned>(now - lastPlayerRequest));
        return GiveUp(reason);
    }
    return true;
}

bool CServerClient::IdleInLobbyTooLong(uint32_t now) const
{
    const uint32_t limit = context.Env().lobbyIdleSeconds;
    // A limit of 0 turns this off. Example: limit 300, last request at 1000, a batch at 1300 ends
    // the connection.
    return limit != 0 && game == nullptr && now - lastPlayerRequest >= limit;
}

bool CServerClient::SendAnswerBatch()
{
    // The queue is taken first, so answers queued by other threads from now on go into the next
    // batch.
    std::vector<std::unique_ptr<CMessage>> answers = TakeQueue();
    size_t answerBytes = 0;
    for (const auto& answer : answers) {
        answerBytes += answer->size;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // After an overflow the whole batch is dropped and the connection ends, since an answer is
        // missing.
        if (overflowed) {
            return GiveUp("zu viele unverschickte Antworten");
        }
    }
    if (game != nullptr) {
        // Positions are added after the queue limit check and do not count towards it.
        if (auto positions = game->ComposePositionsIfRunning()) {
            answers.push_back(std::move(positions));
        }
    }
    // One write per batch: the client reads the same bytes, and no reply waits on the
    // acknowledgement of its own first part.
    EncodeBatch(token, answers, sendBuffer);
    if (!stream->Write(sendBuffer.data(), sendBuffer.size())) {
        return GiveUp(IsStopRequested() ? "Server stoppt" : "Senden fehlgeschlagen");
    }
    // A buffer grown past 64 KiB is freed; smaller ones are reused.
    if (sendBuffer.capacity() > 64 * 1024) {
        sendBuffer = std::vector<uint8_t>(); // a rare large batch need not stay allocated
    }
    // Large answers are freed here, before the next batch, and the heap trimmed.
    if (answerBytes >= kTrimAfterBytes) {
        answers.clear();
        GiveBackFreedMemory();
    }
    return true;
}

void CServerClient::Finish()
{
    // Runs from both Run and the destructor; the flag makes the second call do nothing.
    if (finished) {
        return;
    }
    finished = true;
    // The game is left before the lobby and outbox entries go, while the player id is still
    // registered.
    LeaveCurrentGame();
    registry.RemoveFromLobby(this);
    if (HasPlayerId()) {
        registry.Outbox().Remove(GetPlayerId(), this);
    }
    ReleaseQueue(); // nobody queues here any more: a dropped slow reader's backlog goes now
    // The peer name is read before Close, for the log line.
    const std::string peer = stream->PeerName();
    stream->Close();
    if (endReason.empty()) {
        context.Log("Verbindung %u (%s) beendet", static_cast<unsigned>(GetPlayerId()), peer.c_str());
    } else {
        context.Log("Verbindung %u (%s) getrennt: %s", static_cast<unsigned>(GetPlayerId()), peer.c_str(),
                    endReason.c_str());
    }
}

void CServerClient::LeaveCurrentGame()
{
    if (game == nullptr) {
        return;
    }
    // game is reset after leaving, so a second call does nothing.
    registry.LeaveGame(game, GetPlayerId());
    game.reset();
}

void CServerClient::OnHello(const CMessage& message)
{
    HelloRequest request;
    DecodeRequest(message, request);
    {
        std::lock_guard<std::mutex> lock(identMutex);
        name = request.name;
    }
    // A renamed player in a game is renamed there too.
    if (game != nullptr) {
        game->Rename(GetPlayerId(), request.name);
    }
    // Each Hello hands out a new token; the next batch must carry it.
    token = context.NewToken();
    Answer(EncodeHelloAnswer(token, GetPlayerId()));
    // Only a player not in a game joins the lobby.
    if (game == nullptr) {
        registry.AddToLobby(this);
    }
}

void CServerClient::OnQuitGame(const CMessage&)
{
    // The answer is Ok even when the player was in no game.
    if (game != nullptr) {
        LeaveCurrentGame();
        registry.AddToLobby(this);
    }
    Answer(EncodeStatusOnly(MessageType::QuitGame, ReplyStatus::Ok));
}

void CServerClient::OnChat(const CMessage& message)
{
    // A line over the rate is dropped without an answer.
    if (!PassChat()) {
        return;
    }
    ChatRequest request;
    DecodeRequest(message, request);
    if (game != nullptr) {
        game->BroadcastChat(GetPlayerId(), request.text);
    } else {
        registry.BroadcastToLobby(GetPlayerId(), request.text);
    }
}

bool CServerClient::PassChat()
{
    const uint32_t now = context.Now();
    // Within the bucket's rate the line passes; past it the drop is counted.
    if (chatBucket.Take(now)) {
        return true;
    }
    const uint64_t dropped = chatDropped.fetch_add(1) + 1;
    // A line is due on the first drop, when the clock has gone back, or after a minute. Example: 5
    // drops already reported and 12 now gives a line with 7.
    const bool due =
        !chatReportedAt.has_value() || now < *chatReportedAt || now - *chatReportedAt >= kChatReportIntervalSeconds;
    if (due) {
        context.Log("Verbindung %u schickt zu viel Chat: %llu Zeilen verworfen", static_cast<unsigned>(GetPlayerId()),
                    static_cast<unsigned long long>(dropped - chatDroppedReported));
        chatDroppedReported = dropped;
        chatReportedAt = now;
    }
    return false;
}

void CServerClient::OnTime(const CMessage&)
{
    Answer(EncodeTimeAnswer(context.Now()));
}

void CServerClient::OnCreateGame(const CMessage& message)
{
    if (game != nullptr) {
        Answer(EncodeCreateGameAnswer(ReplyStatus::AlreadyInGame, 0));
        return;
    }
    CreateGameRequest request;
    DecodeRequest(message, request);
    // On success the creator is in the game and leaves the lobby; on refusal game stays null.
    game = registry.CreateGame(request, *this);
    if (game == nullptr) {
        Answer(EncodeCreateGameAnswer(ReplyStatus::Refused, 0));
        return;
    }
    registry.RemoveFromLobby(this);
    Answer(EncodeCreateGameAnswer(ReplyStatus::Ok, game->GetId()));
}

void CServerClient::OnGameCount(const CMessage& message)
{
    GameCountRequest request;
    DecodeRequest(message, request);
    Answer(EncodeGameCountAnswer(registry.CountGames(request.filter)));
}

void CServerClient::OnGameList(const CMessage& message)
{
    GameListRequest request;
    DecodeRequest(message, request);
    const CGameRegistry::GameListing listing = registry.ListGames(request);
    Answer(EncodeGameListAnswer(listing.recordCount, listing.games));
}

void CServerClient::OnGameDetails(const CMessage& message)
{
    GameDetailsRequest request;
    DecodeRequest(message, request);
    const std::shared_ptr<CGameSession> found = registry.FindGame(request.id);
    if (found == nullptr) {
        Answer(EncodeGameDetailsAnswer(ReplyStatus::Refused, GameInfo{}));
        return;
    }
    Answer(EncodeGameDetailsAnswer(ReplyStatus::Ok, found->GetInfo()));
}

void CServerClient::OnLobbyPlayers(const CMessage&)
{
    std::vector<PlayerIdent> players;
    registry.GetLobbyIdents(players);
    Answer(EncodeLobbyPlayersAnswer(players));
}

void CServerClient::OnLevelList(const CMessage&)
{
    Answer(EncodeLevelListAnswer(context.Levels().Entries()));
}

void CServerClient::OnMapFile(const CMessage& message)
{
    MapFileRequest request;
    DecodeRequest(message, request);
    uint8_t key = 0;
    // Only a level of the player's own game can be fetched; a failed read answers Refused.
    if (game != nullptr && game->GetRoundLevel(request.round, key) && SendMapFile(key)) {
        return;
    }
    Answer(EncodeMapFileRefusal(game != nullptr ? ReplyStatus::Refused : ReplyStatus::NotInGame));
}

void CServerClient::OnConfigureLevels(const CMessage& message)
{
    if (game == nullptr) {
        Answer(EncodeStatusOnly(MessageType::ConfigureLevels, ReplyStatus::NotInGame));
        return;
    }
    ConfigureLevelsRequest request;
    DecodeRequest(message, request);
    bool done = true;
    // Adding stops at the first refused key; keys added before it stay.
    if (request.mode == ELevelsMode::Add) {
        for (const uint8_t key : request.keys) {
            if (!game->AddLevel(GetPlayerId(), key)) {
                done = false;
                break;
            }
        }
    } else if (request.mode == ELevelsMode::Remove && !request.keys.empty()) {
        // Remove uses only the first key of the request.
        done = game->RemoveLevel(GetPlayerId(), request.keys[0]);
    }
    Answer(EncodeStatusOnly(MessageType::ConfigureLevels, done ? ReplyStatus::Ok : ReplyStatus::Refused));
}

void CServerClient::OnReady(const CMessage&)
{
    if (game == nullptr) {
        Answer(EncodeStatusOnly(MessageType::Ready, ReplyStatus::NotInGame));
        return;
    }
    const bool accepted = game->SetReady(GetPlayerId());
    Answer(EncodeStatusOnly(MessageType::Ready, accepted ? ReplyStatus::Ok : ReplyStatus::Refused));
}

void CServerClient::OnJoinGame(const CMessage& message)
{
    if (game != nullptr) {
        Answer(EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::AlreadyInGame));
        return;
    }
    JoinGameRequest request;
    DecodeRequest(message, request);
    // The password guard is consulted before the registry joins the player.
    if (!PasswordMayBeTried(request)) {
        Answer(EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::Refused));
        return;
    }
    game = registry.JoinGame(request.id, *this, request.password);
    if (game == nullptr) {
        Answer(EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::Refused));
        return;
    }
    registry.RemoveFromLobby(this);
    Answer(EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::Ok));
}

bool CServerClient::PasswordMayBeTried(const JoinGameRequest& request)
{
    const std::shared_ptr<CGameSession> target = registry.FindGame(request.id);
    // Without such a game or without a password the registry's JoinGame decides alone.
    if (target == nullptr || target->GetInfo().hasPassword == 0) {
        return true;
    }
    CJoinGuard& guard = registry.JoinGuard();
    const uint32_t now = context.Now();
    // An address the guard holds back is refused without its password being checked.
    if (!guard.MayCheck(peerHost, now)) {
        return false;
    }
    // A right password passes; JoinGame then checks it again with the same request.
    if (!target->IsWrongPassword(request.password)) {
        return true;
    }
    guard.RecordWrong(peerHost, now);
    LogGuessReports(now); // an address's first wrong guess is reported at once
    return false;
}

void CServerClient::LogGuessReports(uint32_t now)
{
    // Logs every report that TakeDueReports gives as due at this time.
    for (const CJoinGuard::Report& report : registry.JoinGuard().TakeDueReports(now)) {
        context.Log("%s", CJoinGuard::ReportLine(report).c_str());
    }
}

void CServerClient::OnLeaveGame(const CMessage&)
{
    // Leaving a game gives no answer; the player returns to the lobby.
    if (game != nullptr) {
        LeaveCurrentGame();
        registry.AddToLobby(this);
    }
}

void CServerClient::OnDied(const CMessage&)
{
    if (game != nullptr) {
        // The game decides whether the taxi's loss counts for the current round.
        game->PlayerOut(GetPlayerId());
    }
}

void CServerClient::OnStateUpdate(const CMessage& message)
{
    if (game == nullptr) {
        return;
    }
    StateUpdateRequest request;
    DecodeRequest(message, request);
    game->SetStateBlock(GetPlayerId(), request.block);
}

void CServerClient::OnGamePlayers(const CMessage&)
{
    if (game == nullptr) {
        // Not in a game: an empty list with NotInGame.
        Answer(EncodeGamePlayersAnswer(ReplyStatus::NotInGame, {}));
        return;
    }
    std::vector<PlayerIdent> players;
    game->GetPlayerIdents(players);
    Answer(EncodeGamePlayersAnswer(ReplyStatus::Ok, players));
}

void CServerClient::OnScores(const CMessage&)
{
    if (game == nullptr) {
        Answer(EncodeScoresAnswer(ReplyStatus::NotInGame, {}));
        return;
    }
    ScoresAnswer scores;
    game->GetScores(scores);
    Answer(EncodeScoresAnswer(ReplyStatus::Ok, scores));
}

void CServerClient::OnRoundWon(const CMessage&)
{
    if (game != nullptr) {
        // The game decides whether the win counts; no answer is sent.
        game->RoundWon(GetPlayerId());
    }
}
