// The game's side of a multiplayer connection: one network thread that exchanges a batch
// with the server every poll interval, and the picture of the network game it keeps for
// the main thread (game list, player list, the other racers' taxis, the current game's
// record, the round's start time and the last level file received).
//
//     CClient client(&scoreStore);            // name for Hello comes from the store
//     if (client.Connect("127.0.0.1", 12345)) {
//         client.CreateGame("RENNEN", 4, 1, 1, "", {0, 1});
//         ...
//         client.SetOwnTaxi(&player);          // once the race world exists
//         client.SyncOwnTaxi();                // every frame, after the local taxi moved
//         client.Lock(); for (auto& [id, taxi] : client.GetRemoteTaxis()) ...; client.Unlock();
//     }
//
// Requests are queued only while the connection stands (IsConnected): a client that never
// connected or has lost its server drops them instead of piling them up.
//
// Level files: GetMapPath() hands the main thread the newest received file and marks it
// taken; a file is removed once a newer one has been written and it is not the one taken
// last, so the path a caller holds stays readable until its next GetMapPath().
//
// Threading: the network thread runs Run() and every message effect; everything else is
// called from the main thread. mutex guards outQueue, gameList, playerList, levelList,
// remoteTaxis, gameInfo, the level files, the clock pair, lateJoinAnswers and the copy of
// the local taxi's block; the main thread holds it (Lock/Unlock) while it reads the lists
// or the remote taxis. The single values (inGame, token, ownId, currentGameId,
// roundStartTime, startSlot, waitingForJoin, lastListRefresh, threadStarted) are
// atomics. The mutex is re-entrant.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/BaseThread.h"
#include "net/ByteStream.h"
#include "net/Message.h"
#include "net/WireRecords.h"
#include "player/PlayerState.h"
#include "player/RemoteTaxi.h"

class ScoreStore;

// One player of the lobby or of the current game: ident and scores, id in host order.
struct PlayerListEntry {
    PlayerIdent ident;
    ScoreRecord score;
};

class CClient : public BaseThread {
public:
    static constexpr uint32_t kConnectTimeoutMs = 5000;
    static constexpr uint32_t kJoinTimeoutMs = 5000;
    // A server that answers no batch for this long is taken as gone.
    static constexpr uint32_t kAnswerTimeoutMs = 10000;

    // store: where the player name comes from (may be null: the name is then empty).
    explicit CClient(const ScoreStore* store, uint32_t refreshInterval = 100, uint32_t pollInterval = 100);
    ~CClient() override;

    // Resolves (SDL_net: call from the main thread only), opens one TCP connection within
    // kConnectTimeoutMs, starts the thread and queues Hello and a game-list request. False
    // (nothing logged) when any step fails, the thread's start included.
    bool Connect(const char* host, uint16_t port);

    // Queue a request when the list is older than the refresh interval; the caller reads
    // the result with the lock held.
    const std::vector<GameInfo>& GetGameList();
    const std::vector<PlayerListEntry>& GetPlayerList();

    // Asks for the server's race levels; GetLevelList() has them once the answer came.
    void RequestLevelList();
    // The server's race levels from its last LevelList answer (keys and file names as
    // sent), none before.
    std::optional<std::vector<LevelEntry>> GetLevelList();

    bool CreateGame(const std::string& name, uint8_t maxPlayers, uint8_t lateJoin, uint8_t spectatorsAllowed,
                    const std::string& password, const std::vector<uint8_t>& levelKeys);
    // Waits for the answer at most kJoinTimeoutMs, and not at all once the thread ended.
    // Without an answer in time the client is in no game: it leaves the game on the
    // server too (the answer may still come) and ignores that late answer.
    bool JoinGame(uint16_t gameId, const std::string& password);
    void SetReady();
    void LeaveGame();
    void ReportDied();
    void ReportRoundWon();

    // The local taxi: SetOwnTaxi binds it (null unbinds); SyncOwnTaxi copies its block
    // for the network thread, once per frame from the thread that moves it.
    void SetOwnTaxi(const PlayerState* record);
    void SyncOwnTaxi();

    // Used with the lock held.
    RemoteTaxiMap& GetRemoteTaxis() { return remoteTaxis; }
    // A copy of the other racers' records, taken under the client's lock.
    RemoteTaxiMap CopyRemoteTaxis() const;
    // A copy of the player list, taken under the client's lock; asks for a fresh list
    // like GetPlayerList.
    std::vector<PlayerListEntry> CopyPlayerList();

    // False before Connect, when the network thread never ran, and once it has given up
    // (server gone, failed read or write): the picture no longer changes, so a waiting
    // screen can stop waiting.
    bool IsConnected() const
    {
        return stream != nullptr && threadStarted.load() && !HasFinished() && !IsStopRequested();
    }
    // True once a connection was made and its thread has given up since.
    bool HasLostConnection() const { return stream != nullptr && !IsConnected(); }
    bool IsInGame() const { return inGame.load() == 1; }
    uint16_t GetOwnId() const { return ownId.load(); }
    int32_t GetCurrentGameId() const { return currentGameId.load(); }
    int32_t GetStartSlot() const { return startSlot.load(); }
    uint32_t GetToken() const { return token.load(); }
    // A copy of the game record from the last RoundStart while in a game.
    std::optional<GameInfo> GetGameInfo();
    bool HasRoundStarted();
    int32_t SecondsToRoundStart();
    // The newest level file received ("" when none, or when its file could not be
    // written); it stays on disk until the next call, so load it before asking again.
    std::string GetMapPath();
    // True once the game has finished and a Scores answer of a later batch than the finish
    // has come: the wins are final then (an answer in the finish's own batch may have been
    // counted just before the last round's win).
    bool HasFinalScores() const { return finalScores.load(); }

    void Lock() { mutex.lock(); }
    void Unlock() { mutex.unlock(); }

    // One answer batch from the stream, every message dispatched; false when the batch
    // cannot be read or a message does not fit its type (the pass fails).
    bool ReceiveBatch(CByteStream& stream);
    // One server message's effect; false when it is shorter than its type needs.
    bool HandleMessage(const CMessage& message);

    // Seams for tests: the C runtime's clock in seconds and a millisecond tick count.
    void SetClocks(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds);
    // Types of the queued requests, oldest first.
    std::vector<uint8_t> QueuedTypes();
    // Steady-clock nanoseconds when the last StateUpdate was queued (for measurements).
    int64_t GetLastStateQueuedAt() const { return lastStateQueuedAt.load(); }
    static uint64_t SteadyMilliseconds();
    // Folder for received level files (default: the system's temporary folder).
    void SetMapFolder(const std::string& folder);
    // Queues one request (takes ownership); false, and the request dropped, while not
    // connected.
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
    using Handler = bool (CClient::*)(const CMessage& message, uint8_t status);
    struct HandlerEntry {
        Handler handler;
        uint16_t minLength;
    };
    static const std::array<HandlerEntry, 23> handlers;

    bool Pass();
    bool SendBatch();
    void QueueGameListRequest();
    void QueuePlayerListRequest();
    bool ListIsStale();
    // Removes every level file but the newest and the one taken last (all with everything).
    void RemoveOldMapFiles(bool everything = false);
    bool WriteMapFile(const std::vector<uint8_t>& bytes, std::string& path);
    // After a join's wait: without an answer, leave again and skip the answer when it comes.
    void EndJoinWait();

    bool OnHello(const CMessage& message, uint8_t status);
    bool OnQuitGame(const CMessage& message, uint8_t status);
    bool OnTime(const CMessage& message, uint8_t status);
    bool OnCreateGame(const CMessage& message, uint8_t status);
    bool OnGameList(const CMessage& message, uint8_t status);
    bool OnPlayers(const CMessage& message, uint8_t status);
    bool OnScores(const CMessage& message, uint8_t status);
    bool OnPositions(const CMessage& message, uint8_t status);
    bool OnMapFile(const CMessage& message, uint8_t status);
    bool OnLevelList(const CMessage& message, uint8_t status);
    bool OnConfigureLevels(const CMessage& message, uint8_t status);
    bool OnReady(const CMessage& message, uint8_t status);
    bool OnJoinGame(const CMessage& message, uint8_t status);
    bool OnRoundStart(const CMessage& message, uint8_t status);

    std::unique_ptr<CByteStream> stream;
    std::atomic<bool> threadStarted{false};
    bool netStarted = false;
    const ScoreStore* store;

    mutable std::recursive_mutex mutex;
    const PlayerState* ownTaxi = nullptr; // main thread only
    bool hasOwnBlock = false;             // under mutex
    PlayerStateBlock ownBlock;            // under mutex
    RemoteTaxiMap remoteTaxis;
    std::deque<std::unique_ptr<CMessage>> outQueue;
    std::vector<GameInfo> gameList;
    std::vector<PlayerListEntry> playerList;
    std::optional<std::vector<LevelEntry>> levelList;
    GameInfo gameInfo;
    std::string mapPath;               // newest file, "" after a failed write
    std::string takenMapPath;          // the one GetMapPath() handed out last
    std::vector<std::string> mapFiles; // every file written and not yet removed, oldest first
    std::string mapFolder;
    uint32_t lateJoinAnswers = 0; // JoinGame answers still due for waits that gave up
    int64_t serverTimeAtSync = 0;
    int64_t localTimeAtSync = 0;

    std::atomic<uint8_t> inGame{0};
    std::atomic<uint8_t> waitingForJoin{0};
    std::atomic<uint32_t> token{0};
    std::atomic<uint16_t> ownId{0};
    std::atomic<int32_t> currentGameId{-1};
    std::atomic<uint32_t> roundStartTime{0};
    std::atomic<int32_t> startSlot{-1};
    std::atomic<uint64_t> lastListRefresh{0};
    std::atomic<bool> listEverRefreshed{false};
    std::atomic<int64_t> lastStateQueuedAt{0};
    std::atomic<bool> awaitingFinalScores{false};
    std::atomic<bool> finalScores{false};
    std::atomic<uint64_t> batchesReceived{0};
    std::atomic<uint64_t> finishBatch{0}; // the answer batch that brought the finish
    uint64_t lastStateSent = 0;           // network thread only
    bool stateEverSent = false;
    const uint32_t pollInterval;
    const uint32_t refreshInterval;

    std::function<int64_t()> secondsClock;
    std::function<uint64_t()> tickClock;
};
