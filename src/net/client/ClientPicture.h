// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's picture of the network game, made from the server's answers alone: the
// game list, the player list with its scores, the server's race levels, the other racers'
// taxis, the membership and record of the current game, the server clock, the level
// files and the last chat lines received. It owns no thread and no connection: CClient's
// network thread hands it every answer, tests and the fuzzer hand it theirs directly.
//
//     CClientPicture picture([&](RequestList requests) { return Queue(std::move(requests)); });
//     picture.BeginBatch();                       // once per answer batch
//     if (!picture.HandleMessage(answer)) ...     // the batch does not hold what it says
//     for (const PlayerListEntry& entry : picture.ReadPlayerList()) ...
//
// Requests the picture itself needs (a list grown stale when it is read, the players and
// their wins after a round start) go to the sink handed in at construction.
//
// Level files: TakeMapPath() hands out the newest received file and marks it taken; a
// file is removed once a newer one has been written and it is not the one taken last, so
// the path a caller holds stays readable until its next TakeMapPath().
//
// Threading: any thread may call any member. mutex guards the lists, the taxis, the game
// record, the clock pair, the level files, the chat lines, the round log and the join bookkeeping; it is
// a leaf lock: nothing else is locked while it is held, and the sink is only called after
// it has been released. The single values (membership, token, ids, round start, refresh time, the
// answer counts) are atomics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "body/RemoteTaxi.h"
#include "net/ChatLine.h"
#include "net/Message.h"
#include "net/MessageTable.h"
#include "net/WireRecords.h"
#include "net/client/RoundLog.h"

// One player of the lobby or of the current game: ident and scores, id in host order.
struct PlayerListEntry {
    PlayerIdent ident;
    ScoreRecord score;
};

// The other racers' records with the counts of the answers that made them: a reader that
// flies its own copy on between two answers takes records over only when `positions` has
// moved on, and lets its ghosts rise again when `roundStarts` has.
struct RemoteTaxiCopy {
    RemoteTaxiMap taxis;
    uint64_t positions = 0;   // Positions answers taken in, and games left
    uint64_t roundStarts = 0; // RoundStart answers taken in
};

// A freshly received record keeps what only the race decides about its racer: the ghost
// flag and the explosion and crash timers of the record it replaces.
void KeepRaceState(PlayerState& fresh, const PlayerState& previous);

// How a round ended, as the round log tells it (CRoundLog: the next RoundStart says that it
// ended, the first Scores after it whose wins grew tell its winner).
struct RoundOutcome {
    uint8_t round = 0; // 0-based, as in GameInfo's currentRound
    bool won = false;  // false: every racer went out
    uint16_t winnerId = 0;
    std::string winnerName;
};

using RequestList = std::vector<std::unique_ptr<CMessage>>;
// Takes requests for the server, all or none; false when they were dropped.
using RequestSink = std::function<bool(RequestList requests)>;

class CClientPicture {
public:
    // A second of the C runtime's clock and a millisecond tick count.
    struct Clocks {
        std::function<int64_t()> seconds;
        std::function<uint64_t()> milliseconds;
    };

    // Chat lines kept, the newest; older ones are dropped.
    static constexpr size_t kChatLinesKept = 8;
    // A round start further ahead of the server's clock than this counts down from now.
    static constexpr int64_t kLatestStartAhead = 60;

    explicit CClientPicture(RequestSink sink, uint32_t refreshInterval = 100);
    ~CClientPicture();
    CClientPicture(const CClientPicture&) = delete;
    CClientPicture& operator=(const CClientPicture&) = delete;

    // Answers. A new batch begins; then one server message's effect, false when the
    // message is shorter than its type needs (the batch fails).
    void BeginBatch();
    bool HandleMessage(const CMessage& message);

    // The lists, copied under the lock. Reading one that is older than the refresh
    // interval asks the server for a fresh one first.
    std::vector<GameInfo> ReadGameList();
    std::vector<PlayerListEntry> ReadPlayerList();
    // The server's race levels from its last LevelList answer, none before.
    std::optional<std::vector<LevelEntry>> CopyLevelList() const;
    RemoteTaxiMap CopyRemoteTaxis() const;
    RemoteTaxiCopy CopyRemoteTaxisCounted() const;
    // The last chat lines received, oldest first, their text fit to be shown.
    std::vector<ChatLine> CopyChatLines() const;
    // A copy of the game record from the last RoundStart while in a game.
    std::optional<GameInfo> GetGameInfo() const;
    bool HasRoundStarted() const;
    int32_t SecondsToRoundStart() const;
    std::string TakeMapPath();
    // Each round's winner and time so far in this game (CRoundLog), oldest first.
    std::vector<RoundResult> CopyRoundResults() const;
    // Called by the racing game once a frame while the current round runs: the round's
    // time is taken from the first call.
    void NoteRoundBegan();
    bool HasFinalScores() const { return finalScores.load(); }
    // The outcome of the round that ended last, once: empty until the wins after its end
    // have come, and after it was taken.
    std::optional<RoundOutcome> TakeRoundOutcome();

    bool IsInGame() const { return inGame.load(); }
    uint16_t GetOwnId() const { return ownId.load(); }
    int32_t GetCurrentGameId() const { return currentGameId.load(); }
    int32_t GetStartSlot() const { return startSlot.load(); }
    uint32_t GetToken() const { return token.load(); }
    // In a game whose last round start said it runs.
    bool IsRacing() const;

    // The list requests, composed for where the client stands, and the refresh time set.
    void RequestGameList();
    void RequestPlayerList();

    // Joining: BeginJoin marks the answer awaited (and returns the game id it replaced, for
    // AbortJoin when the request could not be queued). EndJoinWait after the wait: true
    // when no answer came, which leaves the client in no game and makes it skip that
    // answer when it comes late; the caller then leaves the game on the server too.
    int32_t BeginJoin(uint16_t gameId);
    void AbortJoin(int32_t previousGameId);
    bool IsWaitingForJoin() const { return waitingForJoin.load(); }
    bool EndJoinWait();
    // The server sends no answer to LeaveGame: the client leaves on its own side at once.
    void Leave();

    void SetMapFolder(const std::string& folder);
    void SetClocks(Clocks clocks);
    uint64_t NowMilliseconds() const { return clocks.milliseconds(); }
    // The default tick count: milliseconds of the steady clock.
    static uint64_t SteadyMilliseconds();

    // For tests: puts a racer's record in as a Positions answer would.
    void PutRemoteTaxi(int32_t id, const RemoteTaxi& taxi);

private:
    using Handler = bool (CClientPicture::*)(const CMessage& message, ReplyStatus status);
    static const std::array<Handler, kMessageTypeCount> kHandlers;

    bool ListIsStale() const;
    void NoteListRefresh();
    // Removes every level file but the newest and the one taken last (all with everything).
    void RemoveOldMapFilesLocked(bool everything = false);
    // The player list's wins to the round log, unless they came with the last round start.
    void TakeWinsIntoRoundLogLocked();
    bool WriteMapFile(const std::vector<uint8_t>& bytes, std::string& path) const;
    // The start time to count down to: the server's, unless it lies beyond
    // kLatestStartAhead, when the usual countdown from now stands in.
    uint32_t PlausibleStartTimeLocked(uint32_t startTime) const;

    bool OnHello(const CMessage& message, ReplyStatus status);
    bool OnQuitGame(const CMessage& message, ReplyStatus status);
    bool OnTime(const CMessage& message, ReplyStatus status);
    bool OnCreateGame(const CMessage& message, ReplyStatus status);
    bool OnGameList(const CMessage& message, ReplyStatus status);
    bool OnPlayers(const CMessage& message, ReplyStatus status);
    bool OnScores(const CMessage& message, ReplyStatus status);
    bool OnPositions(const CMessage& message, ReplyStatus status);
    bool OnMapFile(const CMessage& message, ReplyStatus status);
    bool OnLevelList(const CMessage& message, ReplyStatus status);
    bool OnConfigureLevels(const CMessage& message, ReplyStatus status);
    bool OnReady(const CMessage& message, ReplyStatus status);
    bool OnJoinGame(const CMessage& message, ReplyStatus status);
    bool OnRoundStart(const CMessage& message, ReplyStatus status);
    bool OnChatLine(const CMessage& message, ReplyStatus status);

    const RequestSink sink;
    const uint32_t refreshInterval;
    Clocks clocks;

    mutable std::mutex mutex;
    std::vector<GameInfo> gameList;
    std::vector<PlayerListEntry> playerList;
    std::optional<std::vector<LevelEntry>> levelList;
    RemoteTaxiMap remoteTaxis;
    uint64_t positionsTaken = 0;
    uint64_t roundStartsTaken = 0;
    GameInfo gameInfo;
    int64_t serverTimeAtSync = 0;
    int64_t localTimeAtSync = 0;
    bool timeSynced = false;           // a Time answer has come
    uint32_t lateJoinAnswers = 0;      // JoinGame answers still due for waits that gave up
    std::string mapPath;               // newest file, "" after a failed write
    std::string takenMapPath;          // the one TakeMapPath() handed out last
    std::vector<std::string> mapFiles; // every file written and not yet removed, oldest first
    std::vector<ChatLine> chatLines;   // at most kChatLinesKept, oldest first
    std::string mapFolder;
    CRoundLog roundLog;
    uint64_t roundStartBatch = 0; // the answer batch that brought the last round start

    std::atomic<bool> inGame{false};
    std::atomic<bool> waitingForJoin{false};
    std::atomic<uint32_t> token{0};
    std::atomic<uint16_t> ownId{0};
    std::atomic<int32_t> currentGameId{-1};
    std::atomic<uint32_t> roundStartTime{0};
    std::atomic<int32_t> startSlot{-1};
    std::atomic<uint64_t> lastListRefresh{0};
    std::atomic<bool> listEverRefreshed{false};
    std::atomic<bool> awaitingFinalScores{false};
    std::atomic<bool> finalScores{false};
    std::atomic<uint64_t> batchesReceived{0};
    std::atomic<uint64_t> finishBatch{0}; // the answer batch that brought the finish
};
