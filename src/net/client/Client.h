// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's side of a multiplayer connection. CClient is the transport: one network
// thread that sends the queued requests as a batch every poll interval and hands each
// answer to the client's picture of the game (CClientPicture: game list, player list,
// the other racers' taxis, the current game's record, the round's start time and the
// last level file received). Everything the main thread reads comes back as a copy.
//
//     CClient client(&scoreStore);            // name for Hello comes from the store
//     if (client.Connect("127.0.0.1", kDefaultRacePort)) {
//         client.CreateGame("RENNEN", 4, 1, 1, "", {0, 1});
//         ...
//         client.SetOwnTaxi(&player);          // once the race world exists
//         client.SyncOwnTaxi();                // every frame, after the local taxi moved
//         for (auto& [id, taxi] : client.CopyRemoteTaxis()) ...
//     }
//
// Requests are queued only while the connection stands (IsConnected): a client that never
// connected or has lost its server drops them instead of piling them up.
//
// Threading: the network thread runs Run(): the batches and every answer's effect on the
// picture; everything else is called from the main thread. queueMutex guards outQueue and
// the copy of the local taxi's block; it is a leaf lock, never held while the picture's
// lock is taken or the other way round. threadStarted is atomic; ownTaxi and the stream
// pointer are set by the main thread before the thread starts or while it does not read
// them.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "body/PlayerState.h"
#include "body/RemoteTaxi.h"
#include "net/BaseThread.h"
#include "net/ByteStream.h"
#include "net/Message.h"
#include "net/WireRecords.h"
#include "net/client/ClientPicture.h"

class ScoreStore;

class CClient : public BaseThread {
public:
    static constexpr uint32_t kConnectTimeoutMs = 5000;
    static constexpr uint32_t kJoinTimeoutMs = 5000;
    // A server that answers no batch for this long is taken as gone.
    static constexpr uint32_t kAnswerTimeoutMs = 10000;
    // A player sends at most one chat line in this time.
    static constexpr uint64_t kChatIntervalMs = 1000;
    // Requests waiting to be sent; a batch full of answers that each ask for something
    // (a server that never ends its batch) must not grow the queue without end.
    static constexpr size_t kMaxQueuedRequests = 1024;

    // store: where the player name comes from (may be null: the name is then empty).
    explicit CClient(const ScoreStore* store, uint32_t refreshInterval = 100, uint32_t pollInterval = 100);
    ~CClient() override;

    // Resolves (SDL_net: call from the main thread only), opens one TCP connection within
    // kConnectTimeoutMs, starts the thread and queues Hello and a game-list request. False
    // (nothing logged) when any step fails, the thread's start included.
    bool Connect(const char* host, uint16_t port);

    // Copies of the lists; reading one older than the refresh interval also asks the
    // server for a fresh one.
    std::vector<GameInfo> GetGameList() { return picture.ReadGameList(); }
    std::vector<PlayerListEntry> GetPlayerList() { return picture.ReadPlayerList(); }

    // Asks for the server's race levels; GetLevelList() has them once the answer came.
    void RequestLevelList();
    // The server's race levels from its last LevelList answer (keys and file names as
    // sent), none before.
    std::optional<std::vector<LevelEntry>> GetLevelList() const { return picture.CopyLevelList(); }

    bool CreateGame(const std::string& name, uint8_t maxPlayers, uint8_t lateJoin, uint8_t spectatorsAllowed,
                    const std::string& password, const std::vector<uint8_t>& levelKeys);
    // Waits for the answer at most kJoinTimeoutMs, and not at all once the thread ended.
    // Without an answer in time the client is in no game: it leaves the game on the
    // server too (the answer may still come) and ignores that late answer.
    bool JoinGame(uint16_t gameId, const std::string& password);
    // The same in two halves for a caller that must not wait: BeginJoin queues the
    // request (false: no connection, so no game); JoinPending holds until the answer came
    // or the connection ended; EndJoin gives up a wait still open as JoinGame does after
    // its time.
    bool BeginJoin(uint16_t gameId, const std::string& password);
    bool JoinPending() const { return picture.IsWaitingForJoin() && IsConnected(); }
    void EndJoin();
    void SetReady();
    void LeaveGame();
    void ReportDied();
    void ReportRoundWon();
    // Queues a Chat line for the own game, or the lobby when in none (cut to the field,
    // zero-padded). False, nothing queued, for an empty text, within kChatIntervalMs of
    // the last line sent, or without a connection. The line comes back from the server
    // like everyone else's: it is not kept here.
    bool SendChat(const std::string& text);
    // The last chat lines received (CClientPicture::kChatLinesKept), oldest first.
    std::vector<ChatLine> GetChatLines() const { return picture.CopyChatLines(); }
    // The clock the chat lines are stamped with, milliseconds.
    uint64_t NowMilliseconds() const { return picture.NowMilliseconds(); }

    // The local taxi: SetOwnTaxi binds it (null unbinds); SyncOwnTaxi copies its block
    // for the network thread, once per frame from the thread that moves it.
    void SetOwnTaxi(const PlayerState* record);
    void SyncOwnTaxi();

    // A copy of the other racers' records, taken under the client's lock.
    RemoteTaxiMap CopyRemoteTaxis() const;
    // The same with the counts of the answers that made it (see RemoteTaxiCopy).
    RemoteTaxiCopy CopyRemoteTaxisCounted() const { return picture.CopyRemoteTaxisCounted(); }

    // False before Connect, when the network thread never ran, and once it has given up
    // (server gone, failed read or write): the picture no longer changes, so a waiting
    // screen can stop waiting.
    bool IsConnected() const
    {
        return stream != nullptr && threadStarted.load() && !HasFinished() && !IsStopRequested();
    }
    // True once a connection was made and its thread has given up since.
    bool HasLostConnection() const { return stream != nullptr && !IsConnected(); }
    bool IsInGame() const { return picture.IsInGame(); }
    uint16_t GetOwnId() const { return picture.GetOwnId(); }
    int32_t GetCurrentGameId() const { return picture.GetCurrentGameId(); }
    int32_t GetStartSlot() const { return picture.GetStartSlot(); }
    uint32_t GetToken() const { return picture.GetToken(); }
    // A copy of the game record from the last RoundStart while in a game.
    std::optional<GameInfo> GetGameInfo() const { return picture.GetGameInfo(); }
    // A round runs once it was announced (a RoundStart of a running game) and its start
    // time has passed. Before the first RoundStart the start time is 0, long past, yet the
    // client sends no StateUpdate: the others would not see the taxi move.
    bool HasRoundStarted() const { return picture.IsRacing() && picture.HasRoundStarted(); }
    int32_t SecondsToRoundStart() const { return picture.SecondsToRoundStart(); }
    // The newest level file received ("" when none, or when its file could not be
    // written); it stays on disk until the next call, so load it before asking again.
    std::string GetMapPath() { return picture.TakeMapPath(); }
    // True once the game has finished and a Scores answer of a later batch than the finish
    // has come: the wins are final then (an answer in the finish's own batch may have been
    // counted just before the last round's win).
    bool HasFinalScores() const { return picture.HasFinalScores(); }
    std::vector<RoundResult> GetRoundResults() const { return picture.CopyRoundResults(); }
    void NoteRoundBegan() { picture.NoteRoundBegan(); }
    std::optional<RoundOutcome> TakeRoundOutcome() { return picture.TakeRoundOutcome(); }

    // One answer batch from the stream, every message handed to the picture; false when
    // the batch cannot be read or a message does not fit its type (the pass fails).
    static bool ReceiveBatch(CByteStream& from, CClientPicture& into, uint32_t timeoutMs = kAnswerTimeoutMs);
    bool ReceiveBatch(CByteStream& from) { return ReceiveBatch(from, picture, answerTimeoutMs); }
    // One server message's effect; false when it is shorter than its type needs.
    bool HandleMessage(const CMessage& message) { return picture.HandleMessage(message); }
    CClientPicture& Picture() { return picture; }

    // Seams for tests: how long a server may take to answer a batch (before Connect; also
    // the limit for a write that makes no progress), the C runtime's clock in seconds
    // and a millisecond tick count.
    void SetAnswerTimeout(uint32_t milliseconds) { answerTimeoutMs = milliseconds; }
    void SetClocks(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds);
    // Types of the queued requests, oldest first; and their bytes.
    std::vector<uint8_t> QueuedTypes();
    std::vector<std::vector<uint8_t>> QueuedBytes();
    // Steady-clock nanoseconds when the last StateUpdate was queued (for measurements).
    int64_t GetLastStateQueuedAt() const { return lastStateQueuedAt.load(); }
    // Folder for received level files (default: the system's temporary folder).
    void SetMapFolder(const std::string& folder) { picture.SetMapFolder(folder); }
    // Queues one request (takes ownership); false, and the request dropped, while not
    // connected or while kMaxQueuedRequests wait already.
    bool QueueMessage(std::unique_ptr<CMessage> message);

protected:
    // Talks to the server over an open stream: starts the network thread. False (the
    // stream dropped) when the thread cannot start. Connect opens the stream; subclasses
    // in tests hand in one of their own.
    bool Attach(std::unique_ptr<CByteStream> opened);
    // Starts the network thread; a seam for tests of a start that fails.
    virtual bool StartThread() { return Start(); }
    int Run() override;
    void OnStopRequested() override;

private:
    // Queues requests all together (one batch takes them all) or none.
    bool QueueMessages(RequestList messages);
    bool Pass();
    // Queues the local taxi's block when the game runs and the last one is due.
    void QueueStateUpdate();
    bool SendBatch();

    std::unique_ptr<CByteStream> stream;
    std::atomic<bool> threadStarted{false};
    bool netStarted = false;
    const ScoreStore* store;
    const uint32_t pollInterval;
    uint32_t answerTimeoutMs = kAnswerTimeoutMs; // set before the thread starts

    mutable std::mutex queueMutex;
    std::deque<std::unique_ptr<CMessage>> outQueue; // under queueMutex
    bool queueFullLogged = false;                   // under queueMutex
    bool hasOwnBlock = false;                       // under queueMutex
    PlayerStateBlock ownBlock;                      // under queueMutex
    const PlayerState* ownTaxi = nullptr;           // main thread only
    uint64_t lastStateSent = 0;                     // network thread only
    bool stateEverSent = false;                     // network thread only
    std::atomic<int64_t> lastStateQueuedAt{0};
    std::optional<uint64_t> lastChatSent; // main thread only

    CClientPicture picture;
};
