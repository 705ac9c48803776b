// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One client connection on the server: reads the client's batches, handles every
// request against the registry and the client's game, and answers each batch with one
// batch made of everything queued for this connection (its own answers, map files and
// round starts from its game, chat lines), ending with the racers' positions while its
// game runs.
//
// Reads wait at most 100 ms at a time, so a stop request is seen promptly. A client
// that sends no complete batch for 10 seconds, or takes more than 2 seconds to finish a
// message it has begun, is dropped, and so is one whose unsent answers pile up past
// kMaxQueuedBytes. Every message is checked against the length its type needs; missing
// payload bytes read as zero. The two limits come from the server's environment, and so
// does the lobby timeout: a connection in no game that sends only logins, time and list
// requests for that long is closed after its answer. A join to a game with a password
// asks the registry's CJoinGuard first, per peer address.
//
// Chat is relayed fairly: each connection's lines pass a token bucket (kChatBurst at
// once, then one a second); the rest is dropped silently, counted, and reported once a
// minute per connection. A receiver whose queue is already half full skips further chat
// lines instead of overflowing, so no member's chat can cost another its connection.
// A queue that drained a large amount gives its storage back to the system.
//
// Threading: the connection's own thread runs ServeBatch() and Finish() and alone uses
// the game membership. Any thread may queue messages and read the ident (under their own
// leaf locks: a game's, the outbox's or the registry's lock may be held while taking
// them, never the reverse). The connection is in the registry's outbox under its player
// id from its construction to Finish(). The listener calls Stop() and deletes the handler.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/BaseThread.h"
#include "net/ByteStream.h"
#include "net/Message.h"
#include "net/MessageTable.h"
#include "net/TokenBucket.h"
#include "net/WireRecords.h"
#include "net/server/IdPool.h"

class CGameRegistry;
class CGameSession;
class CServerContext;
struct JoinGameRequest;

class CServerClient : public BaseThread {
public:
    static constexpr size_t kMaxQueuedBytes = 4 * 1024 * 1024;
    static constexpr uint32_t kChatBurst = 5;
    static constexpr uint32_t kChatRefillSeconds = 1;
    // Chat lines only while the queue holds less than this, so answers always fit.
    static constexpr size_t kChatQueueLimit = kMaxQueuedBytes / 2;
    // A drain of at least this much hands freed memory back to the system.
    static constexpr size_t kTrimAfterBytes = 256 * 1024;

    CServerClient(std::unique_ptr<CByteStream> stream, CGameRegistry& registry);
    ~CServerClient() override;

    // False when no player id was free; such a connection is closed at once.
    bool HasPlayerId() const { return idLease.IsValid(); }
    uint16_t GetPlayerId() const { return idLease.Get(); }
    PlayerIdent GetIdent() const;
    // The peer's IPv4 address (network byte order), for the per-address password guard;
    // set before the thread starts. 0 when unknown.
    void SetPeerHost(uint32_t host) { peerHost = host; }

    // The queue owns the message from here on. A message that would let the queue grow
    // past kMaxQueuedBytes is dropped, and the connection ends after its current batch.
    void QueueMessage(std::unique_ptr<CMessage> message);
    void QueueChatLine(uint16_t senderId, const ChatText& text);
    // Queues the whole level file; false for an unknown key or a file that cannot be
    // read or does not fit in one message.
    bool SendMapFile(uint8_t levelKey);
    // Everything queued so far, oldest first; the queue is empty afterwards.
    std::vector<std::unique_ptr<CMessage>> TakeQueue();
    // Chat lines of this connection the bucket held back, and chat lines of others this
    // queue skipped because it was half full; any thread may read them.
    uint64_t GetChatDropped() const { return chatDropped.load(); }
    uint64_t GetChatSkipped() const { return chatSkipped.load(); }
    // Answer batches sent so far; any thread may read it.
    uint64_t GetBatchesSent() const { return batchesSent.load(); }

    // One pass of the connection loop: one batch read, handled and answered. False when
    // the connection is to end.
    bool ServeBatch();
    // After the loop: leaves the game and the lobby, closes the connection, logs its end.
    void Finish();

    // The connection thread's view of its membership.
    bool IsInGame() const { return game != nullptr; }
    const std::shared_ptr<CGameSession>& GetGame() const { return game; }
    uint32_t GetToken() const { return token; }

protected:
    int Run() override;
    void OnStopRequested() override;

private:
    using Handler = void (CServerClient::*)(const CMessage&);
    // Indexed by type byte; a null handler is a type that needs no handling (the reserved
    // type) or that no client may send (the message table tells which).
    static const std::array<Handler, kMessageTypeCount> kHandlers;

    bool GiveUp(const char* reason);
    bool ReadUnit(uint8_t* out, size_t count, CByteStream::Clock::time_point idleDeadline,
                  CByteStream::Clock::time_point& unitDeadline);
    bool ReadRequest(CMessage& message, bool logInRule, CByteStream::Clock::time_point idleDeadline);
    bool SendAnswerBatch();
    void Answer(std::unique_ptr<CMessage> message) { QueueMessage(std::move(message)); }
    void LeaveCurrentGame();
    // False when the join is to be refused without a look at its password: the address
    // is pausing after wrong guesses, or this guess is wrong (and is counted).
    bool PasswordMayBeTried(const JoinGameRequest& request);
    void LogGuessReports(uint32_t now);
    // True when the connection has sat in no game asking only for the time and lists for
    // longer than the environment's lobby timeout.
    bool IdleInLobbyTooLong(uint32_t now) const;
    // Whether the bucket lets this connection's next chat line through; counts and
    // reports the ones it holds back.
    bool PassChat();
    void ReleaseQueue();

    void OnHello(const CMessage& message);
    void OnQuitGame(const CMessage& message);
    void OnChat(const CMessage& message);
    void OnTime(const CMessage& message);
    void OnCreateGame(const CMessage& message);
    void OnGameCount(const CMessage& message);
    void OnGameList(const CMessage& message);
    void OnGameDetails(const CMessage& message);
    void OnLobbyPlayers(const CMessage& message);
    void OnLevelList(const CMessage& message);
    void OnMapFile(const CMessage& message);
    void OnConfigureLevels(const CMessage& message);
    void OnReady(const CMessage& message);
    void OnJoinGame(const CMessage& message);
    void OnLeaveGame(const CMessage& message);
    void OnDied(const CMessage& message);
    void OnStateUpdate(const CMessage& message);
    void OnGamePlayers(const CMessage& message);
    void OnScores(const CMessage& message);
    void OnRoundWon(const CMessage& message);

    std::unique_ptr<CByteStream> stream;
    CGameRegistry& registry;
    const CServerContext& context;
    CIdLease idLease;

    mutable std::mutex identMutex; // guards the name
    PlayerName name;

    std::mutex queueMutex; // guards outQueue, queuedBytes, overflowed
    std::deque<std::unique_ptr<CMessage>> outQueue;
    size_t queuedBytes = 0;
    bool overflowed = false;
    std::atomic<uint64_t> chatSkipped{0};

    // Used by the connection's own thread only.
    uint32_t token = 0;
    uint32_t peerHost = 0;
    uint32_t lastPlayerRequest = 0; // server clock: connected, in a game, or more than a query
    std::shared_ptr<CGameSession> game;
    CByteStream::Clock::time_point lastBatchDone;
    std::vector<uint8_t> sendBuffer;
    std::string endReason;
    bool finished = false;
    std::atomic<uint64_t> batchesSent{0};
    CTokenBucket chatBucket{kChatBurst, kChatRefillSeconds};
    std::atomic<uint64_t> chatDropped{0};
    uint64_t chatDroppedReported = 0;
    std::optional<uint32_t> chatReportedAt; // server clock of the last flood line
};
