// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/client/ClientPicture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/Log.h"
#include "core/Utils.h"
#include "net/ClientRequests.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/StateBlock.h"
#include "net/client/ClientLog.h"

namespace {

// The default seconds clock: wall-clock seconds from the C runtime. It is only ever compared with
// itself, through the offset taken when a Time answer arrives.
int64_t RuntimeSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

// The default millisecond clock. It is monotonic, so list ages, chat stamps and round-log times
// cannot jump with the wall clock. It counts from the steady clock's own epoch, not from any
// calendar date.
uint64_t CClientPicture::SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// OnPositions builds each racer's record anew from its block. These three fields are copied over
// from the racer's previous record so that the next answer does not reset them.
void KeepRaceState(PlayerState& fresh, const PlayerState& previous)
{
    fresh.ghost = previous.ghost;
    fresh.explodeTimer = previous.explodeTimer;
    fresh.crashTimer = previous.crashTimer;
}

// The answers this side handles; any other type is logged and skipped.
const std::array<CClientPicture::Handler, kMessageTypeCount> CClientPicture::kHandlers =
    IndexHandlers<CClientPicture::Handler>({
        {MessageType::Hello, &CClientPicture::OnHello},
        {MessageType::QuitGame, &CClientPicture::OnQuitGame},
        {MessageType::Time, &CClientPicture::OnTime},
        {MessageType::CreateGame, &CClientPicture::OnCreateGame},
        {MessageType::GameList, &CClientPicture::OnGameList},
        {MessageType::LobbyPlayers, &CClientPicture::OnPlayers},
        {MessageType::LevelList, &CClientPicture::OnLevelList},
        {MessageType::MapFile, &CClientPicture::OnMapFile},
        {MessageType::ConfigureLevels, &CClientPicture::OnConfigureLevels},
        {MessageType::Ready, &CClientPicture::OnReady},
        {MessageType::JoinGame, &CClientPicture::OnJoinGame},
        {MessageType::GamePlayers, &CClientPicture::OnPlayers},
        {MessageType::Scores, &CClientPicture::OnScores},
        {MessageType::Positions, &CClientPicture::OnPositions},
        {MessageType::RoundStart, &CClientPicture::OnRoundStart},
        {MessageType::ChatLine, &CClientPicture::OnChatLine},
    });

// The sink takes each list of requests the picture wants sent. The clocks start as the two
// functions above until SetClocks replaces them.
CClientPicture::CClientPicture(RequestSink sink, uint32_t refreshInterval)
    : sink(std::move(sink)), refreshInterval(refreshInterval), clocks{RuntimeSeconds, SteadyMilliseconds}
{
}

CClientPicture::~CClientPicture()
{
    std::lock_guard<std::mutex> lock(mutex);
    // With everything set, even the current level file and the one last taken are deleted from
    // disk.
    RemoveOldMapFilesLocked(true);
}

void CClientPicture::SetClocks(Clocks newClocks)
{
    // This assignment is made without the mutex.
    clocks = std::move(newClocks);
}

void CClientPicture::BeginBatch()
{
    // Counts answer batches. A round start stores this count, and OnScores and
    // TakeWinsIntoRoundLogLocked compare against it to tell an answer of the same batch from one
    // of a later batch.
    ++batchesReceived;
}

bool CClientPicture::HandleMessage(const CMessage& message)
{
    ServerHeader header;
    // An unreadable header returns false, which fails the whole pass.
    if (!DecodeServerHeader(message, header)) {
        LogClientError("->Error receiving response message!");
        return false;
    }
    // A type beyond the table, or one with no entry, gets a null handler. It is logged and skipped
    // with true, so the rest of the batch is still read.
    const Handler handler = header.type < kHandlers.size() ? kHandlers[header.type] : nullptr;
    if (handler == nullptr) {
        LogClientError("->Error: Unknown message type");
        return true;
    }
    // The length is checked before the handler runs. A handler's own false is logged with the same
    // line.
    if (message.size < FindMessage(header.type)->answerLength || !(this->*handler)(message, header.status)) {
        LogClientError("->Error: Message too short for its type");
        return false;
    }
    return true;
}

bool CClientPicture::ListIsStale() const
{
    // Example: with a refreshInterval of 100 and the last refresh at 5000 ms, the list is fresh at
    // 5100 and stale at 5101. One timestamp serves both lists, so any list answer makes both count
    // as fresh.
    return !listEverRefreshed.load() || lastListRefresh.load() + refreshInterval < clocks.milliseconds();
}

void CClientPicture::NoteListRefresh()
{
    // Called when a request goes out as well as when an answer comes in. The request is therefore
    // not repeated while its answer is still under way within the interval.
    lastListRefresh.store(clocks.milliseconds());
    listEverRefreshed.store(true);
}

void CClientPicture::RequestGameList()
{
    GameListRequest request;
    // Only joinable games are asked for.
    request.filter = EGameFilter::Joinable;
    RequestList requests;
    requests.push_back(EncodeRequest(request));
    sink(std::move(requests));
    NoteListRefresh();
}

void CClientPicture::RequestPlayerList()
{
    RequestList requests;
    // In a game, the players and their scores go to the sink in one list. The Scores answer then
    // follows the GamePlayers answer, whose entries it fills in.
    if (inGame.load()) {
        requests.push_back(EncodeRequest(MessageType::GamePlayers));
        requests.push_back(EncodeRequest(MessageType::Scores));
    } else {
        requests.push_back(EncodeRequest(MessageType::LobbyPlayers));
    }
    sink(std::move(requests));
    NoteListRefresh();
}

std::vector<GameInfo> CClientPicture::ReadGameList()
{
    // The stale check and the request happen before this lock is taken, because the sink takes the
    // client's queue lock and the two locks are never held together. The copy returned is the list
    // as it stands, not the answer to the request just made.
    if (ListIsStale()) {
        RequestGameList();
    }
    std::lock_guard<std::mutex> lock(mutex);
    return gameList;
}

std::vector<PlayerListEntry> CClientPicture::ReadPlayerList()
{
    if (ListIsStale()) {
        RequestPlayerList();
    }
    std::lock_guard<std::mutex> lock(mutex);
    return playerList;
}

std::optional<std::vector<LevelEntry>> CClientPicture::CopyLevelList() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return levelList;
}

RemoteTaxiMap CClientPicture::CopyRemoteTaxis() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return remoteTaxis;
}

RemoteTaxiCopy CClientPicture::CopyRemoteTaxisCounted() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // The counters are read under the same lock as the map, so they always describe the very copy
    // that goes with them.
    return RemoteTaxiCopy{remoteTaxis, positionsTaken, roundStartsTaken};
}

std::vector<ChatLine> CClientPicture::CopyChatLines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return chatLines;
}

void CClientPicture::PutRemoteTaxi(int32_t id, const RemoteTaxi& taxi)
{
    std::lock_guard<std::mutex> lock(mutex);
    remoteTaxis[id] = taxi;
    // Replacing one racer counts as a new positions picture, the same as a whole Positions answer.
    ++positionsTaken;
}

std::optional<GameInfo> CClientPicture::GetGameInfo() const
{
    // Outside a game the record is hidden. This also covers the case where OnQuitGame has cleared
    // only the flag.
    if (!inGame.load()) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return gameInfo;
}

bool CClientPicture::IsRacing() const
{
    // GetGameInfo takes the mutex itself, and std::mutex is not recursive, so this must not be
    // called while the lock is held.
    const std::optional<GameInfo> info = GetGameInfo();
    return info.has_value() && info->state == GameState::Running;
}

int32_t CClientPicture::SecondsToRoundStart() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Server time is estimated as local seconds plus the offset from the last Time answer.
    // Example: synced at local 1000 against server 5000; at local 1003 the estimate is 5003, and a
    // start at 5010 leaves 7. The result is clamped into int32.
    const int64_t serverNow = clocks.seconds() + serverTimeAtSync - localTimeAtSync;
    const int64_t left = static_cast<int64_t>(roundStartTime.load()) - serverNow;
    return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

uint32_t CClientPicture::PlausibleStartTimeLocked(uint32_t startTime) const
{
    // OnTime judges again any start time that was stored before the clock was known.
    if (!timeSynced) {
        return startTime; // nothing to judge it by yet
    }
    const int64_t serverNow = clocks.seconds() + serverTimeAtSync - localTimeAtSync;
    const int64_t ahead = static_cast<int64_t>(startTime) - serverNow;
    // A start at most kLatestStartAhead seconds ahead is kept as it is. One further ahead is
    // replaced by a countdown of kRoundStartDelay from the estimated server now, and the change is
    // logged.
    if (ahead <= kLatestStartAhead) {
        return startTime;
    }
    const int64_t start = std::clamp<int64_t>(serverNow + kRoundStartDelay, 0, UINT32_MAX);
    char line[96];
    std::snprintf(line, sizeof line, "->Rundenstart %lld Sekunden voraus, Countdown von %u Sekunden ab jetzt",
                  static_cast<long long>(ahead), kRoundStartDelay);
    LogClientError(line);
    return static_cast<uint32_t>(start);
}

bool CClientPicture::HasRoundStarted() const
{
    // The comparison is strictly below zero, so the round counts as started only after its start
    // second.
    return inGame.load() && SecondsToRoundStart() < 0;
}

int32_t CClientPicture::BeginJoin(uint16_t gameId)
{
    std::lock_guard<std::mutex> lock(mutex);
    waitingForJoin.store(true);
    // The id is set before the answer comes. The previous id is returned so that AbortJoin can
    // restore it.
    return currentGameId.exchange(gameId);
}

void CClientPicture::AbortJoin(int32_t previousGameId)
{
    std::lock_guard<std::mutex> lock(mutex);
    waitingForJoin.store(false);
    // Undoes BeginJoin for a request that could not be queued, so the client is back in whatever
    // game it was in.
    currentGameId.store(previousGameId);
}

// A join that the server carries out after the wait gave up would leave a member that
// never gets ready, and the others' race could never start.
bool CClientPicture::EndJoinWait()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns false when no wait is open: the answer has already come, and the caller then has
    // nothing to leave.
    if (!waitingForJoin.load()) {
        return false;
    }
    waitingForJoin.store(false);
    currentGameId.store(-1);
    // Each count makes OnJoinGame ignore one answer that arrives after the wait gave up.
    ++lateJoinAnswers;
    return true;
}

// Otherwise the client would go on asking for the old game's players and sending its taxi.
void CClientPicture::Leave()
{
    std::lock_guard<std::mutex> lock(mutex);
    currentGameId.store(-1);
    inGame.store(false);
    gameInfo = GameInfo{};
    roundLog.Clear();
    awaitingFinalScores.store(false);
    finalScores.store(false);
    remoteTaxis.clear();
    // A counted copy sees the cleared map as a new picture.
    ++positionsTaken;
}

std::vector<RoundResult> CClientPicture::CopyRoundResults() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return roundLog.Results();
}

void CClientPicture::NoteRoundBegan()
{
    // Outside a game there is no round to note.
    if (!inGame.load()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    roundLog.Began(gameInfo.currentRound, clocks.milliseconds());
}

// Wins answered in the batch of a round start may have been counted before it: only a
// later batch's tell the round log who won.
void CClientPicture::TakeWinsIntoRoundLogLocked()
{
    // Example: with a round start in batch 7, a Scores answer in batch 7 is not taken into the
    // log, but one in batch 8 is.
    if (batchesReceived.load() <= roundStartBatch) {
        return;
    }
    std::vector<CRoundLog::Row> rows;
    rows.reserve(playerList.size());
    for (const PlayerListEntry& entry : playerList) {
        // Each row is a player's id, name and wins as the player list holds them.
        rows.push_back({entry.ident.id, entry.ident.name.ToString(), entry.score.wins});
    }
    roundLog.ListArrived(rows);
}

std::string CClientPicture::TakeMapPath()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Marks this path as taken, so RemoveOldMapFilesLocked spares it while the main thread may be
    // loading it. The path is empty when no file exists or when the last write failed.
    takenMapPath = mapPath;
    RemoveOldMapFilesLocked();
    return mapPath;
}

void CClientPicture::SetMapFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mutex);
    mapFolder = folder;
}

void CClientPicture::RemoveOldMapFilesLocked(bool everything)
{
    // Each file is dropped from the list whether or not its deletion succeeds, because the result
    // of std::remove is not checked.
    std::erase_if(mapFiles, [&](const std::string& file) {
        if (!everything && (file == mapPath || file == takenMapPath)) {
            return false;
        }
        std::remove(file.c_str());
        return true;
    });
}

bool CClientPicture::OnHello(const CMessage& message, ReplyStatus)
{
    HelloAnswer answer;
    if (!DecodeAnswer(message, answer)) {
        return false;
    }
    // The status is not looked at; the id and token are stored as sent.
    ownId.store(answer.playerId);
    token.store(answer.token);
    return true;
}

bool CClientPicture::OnQuitGame(const CMessage&, ReplyStatus)
{
    // Only the flag is cleared; the game id, game record and taxis stay. The getters guarded by
    // inGame no longer show them.
    inGame.store(false);
    return true;
}

bool CClientPicture::OnTime(const CMessage& message, ReplyStatus)
{
    uint32_t seconds = 0;
    if (!DecodeTimeAnswer(message, seconds)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    serverTimeAtSync = seconds;
    localTimeAtSync = clocks.seconds();
    // From here on, start times are judged against this offset.
    timeSynced = true;
    // A start that came before the clock was known is judged now.
    roundStartTime.store(PlausibleStartTimeLocked(roundStartTime.load()));
    return true;
}

bool CClientPicture::OnCreateGame(const CMessage& message, ReplyStatus status)
{
    uint16_t gameId = 0;
    // The id is decoded whatever the status, so a refusal that is too short still fails the pass.
    if (!DecodeU16Answer(message, gameId)) {
        return false;
    }
    if (status == ReplyStatus::Ok) {
        std::lock_guard<std::mutex> lock(mutex);
        // A new game begins with an empty round log.
        roundLog.Clear();
        currentGameId.store(gameId);
        inGame.store(true);
    } else {
        currentGameId.store(-1);
    }
    return true;
}

bool CClientPicture::OnGameList(const CMessage& message, ReplyStatus)
{
    std::vector<GameInfo> games;
    if (!DecodeAnswer(message, games)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Games are merged by id. A game that a later answer no longer carries stays in the list.
    for (const GameInfo& game : games) {
        // Records for which the server has no game left come zero-filled: no game at all.
        if (game == GameInfo{}) {
            continue;
        }
        auto known = std::find_if(gameList.begin(), gameList.end(), [&](const GameInfo& g) { return g.id == game.id; });
        if (known != gameList.end()) {
            *known = game;
        } else {
            gameList.push_back(game);
        }
    }
    NoteListRefresh();
    return true;
}

bool CClientPicture::OnPlayers(const CMessage& message, ReplyStatus)
{
    std::vector<PlayerIdent> players;
    if (!DecodeAnswer(message, players)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (const PlayerIdent& ident : players) {
        auto known = std::find_if(playerList.begin(), playerList.end(),
                                  [&](const PlayerListEntry& e) { return e.ident.id == ident.id; });
        if (known != playerList.end()) {
            // A known player gets the new identity and keeps its score. A new player starts with
            // an empty score record.
            known->ident = ident;
        } else {
            playerList.push_back(PlayerListEntry{ident, ScoreRecord{}});
        }
    }
    // Players missing from the answer are removed. Example: with the list holding 1 and 2 and an
    // answer of 2 and 3, player 2 keeps its score, 3 is added and 1 is dropped.
    std::erase_if(playerList, [&](const PlayerListEntry& entry) {
        return std::none_of(players.begin(), players.end(),
                            [&](const PlayerIdent& ident) { return ident.id == entry.ident.id; });
    });
    NoteListRefresh();
    return true;
}

std::optional<RoundOutcome> CClientPicture::TakeRoundOutcome()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Each call hands out at most one result that has not been taken before.
    const std::optional<RoundResult> result = roundLog.TakeUnseen();
    if (!result.has_value()) {
        return std::nullopt;
    }
    RoundOutcome outcome;
    // The round number is narrowed to eight bits.
    outcome.round = static_cast<uint8_t>(result->round);
    outcome.won = result->hasWinner;
    outcome.winnerId = result->winnerId;
    outcome.winnerName = result->winnerName;
    return outcome;
}

bool CClientPicture::OnScores(const CMessage& message, ReplyStatus status)
{
    ScoresAnswer scores;
    if (!DecodeAnswer(message, scores)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Ids and records are paired by index up to the shorter of the two. Ids that are not in the
    // player list are ignored, so scores only land once the matching GamePlayers answer has been
    // handled.
    for (size_t i = 0; i < scores.ids.size() && i < scores.records.size(); ++i) {
        for (PlayerListEntry& entry : playerList) {
            if (entry.ident.id == scores.ids[i]) {
                entry.score = scores.records[i];
            }
        }
    }
    if (status == ReplyStatus::Ok) {
        TakeWinsIntoRoundLogLocked();
    }
    // The scores count as final only in a batch later than the one that announced the finish.
    if (status == ReplyStatus::Ok && awaitingFinalScores.load() && batchesReceived.load() > finishBatch.load()) {
        awaitingFinalScores.store(false);
        finalScores.store(true);
    }
    NoteListRefresh();
    return true;
}

bool CClientPicture::OnPositions(const CMessage& message, ReplyStatus)
{
    PositionsAnswer positions;
    if (!DecodeAnswer(message, positions)) {
        return false;
    }
    // The own id is read before the lock so the own taxi can be skipped; Hello sets it.
    const uint16_t self = ownId.load();
    std::lock_guard<std::mutex> lock(mutex);
    RemoteTaxiMap composed;
    for (size_t i = 0; i < positions.ids.size() && i < positions.blocks.size(); ++i) {
        const uint16_t id = positions.ids[i];
        if (id == self) {
            continue;
        }
        RemoteTaxi taxi = RacerOfBlock(id, positions.blocks[i]);
        for (const PlayerListEntry& entry : playerList) {
            if (entry.ident.id == id) {
                const auto& name = entry.ident.name.bytes;
                taxi.SetName(reinterpret_cast<const char*>(name.data()), name.size());
            }
        }
        const auto old = remoteTaxis.find(id);
        if (old != remoteTaxis.end()) {
            KeepRaceState(taxi.state, old->second.state);
        }
        composed[id] = taxi;
    }
    // The whole map is replaced, so a racer missing from this answer disappears from it.
    remoteTaxis.swap(composed);
    ++positionsTaken;
    // Positions come every pass: counting them as a list refresh would keep the player
    // list (names of new racers, wins for the ranking) from ever being asked for again.
    return true;
}

// The level goes to a private file of our own naming; nothing of the received data
// becomes part of a path. Older files go only once the new one is written and
// published, and never the one the main thread took last: it may be loading it.
bool CClientPicture::OnMapFile(const CMessage& message, ReplyStatus status)
{
    // A refusal changes nothing and is not an error of the batch.
    if (status != ReplyStatus::Ok) {
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!DecodeMapFileAnswer(message, bytes)) {
        return false;
    }
    std::string path;
    // The file is written outside the lock; WriteMapFile takes the lock only to read the folder.
    // On failure the path stays empty, which publishes "" as the newest level.
    const bool written = WriteMapFile(bytes, path);
    {
        std::lock_guard<std::mutex> lock(mutex);
        mapPath = path;
        if (written) {
            mapFiles.push_back(path);
            RemoveOldMapFilesLocked();
        }
    }
    if (!written) {
        LogClientError("->Error creating tempfile!");
        return true;
    }
    logging::Write(ELogLevel::Info, "client", "->Map received succesfully\n");
    std::fflush(stdout);
    return true;
}

bool CClientPicture::WriteMapFile(const std::vector<uint8_t>& bytes, std::string& path) const
{
    std::filesystem::path dir;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The folder is copied under the lock, so SetMapFolder on the main thread cannot change it
        // mid-write.
        dir = mapFolder;
    }
    std::error_code error;
    if (dir.empty()) {
        dir = std::filesystem::temp_directory_path(error);
    }
    // Only set when the system's temporary folder could not be found; a folder set by the caller
    // never leads here.
    if (error) {
        dir = "/tmp";
    }
    std::string pattern = (dir / "qublo-level-XXXXXX").string();
    // mkstemp replaces the six X characters and creates the file exclusively, so an existing file
    // is never reused.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAllBytes(fd, bytes.data(), bytes.size());
    const bool closed = close(fd) == 0;
    // A partly written file is deleted, and no path is given back for it.
    if (!written || !closed) {
        std::remove(pattern.c_str());
        return false;
    }
    path = pattern;
    return true;
}

bool CClientPicture::OnLevelList(const CMessage& message, ReplyStatus)
{
    std::vector<LevelEntry> levels;
    if (!DecodeAnswer(message, levels)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Each answer replaces the whole list; CopyLevelList gives nullopt only before the first one.
    levelList = std::move(levels);
    return true;
}

bool CClientPicture::OnConfigureLevels(const CMessage&, ReplyStatus status)
{
    // Only logged; no state depends on this answer.
    if (status != ReplyStatus::Ok) {
        LogClientError("->Failed to configure maps");
    }
    return true;
}

bool CClientPicture::OnReady(const CMessage&, ReplyStatus)
{
    // The Ready answer changes nothing here.
    return true;
}

bool CClientPicture::OnJoinGame(const CMessage&, ReplyStatus status)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A late answer is used up whatever its status, and EndJoinWait has already cleared the wait.
    if (lateJoinAnswers > 0) {
        --lateJoinAnswers; // its wait gave up and the client has left again
        return true;
    }
    // The game id was set by BeginJoin. Success keeps it and clears the round log; refusal drops
    // it.
    if (status == ReplyStatus::Ok) {
        roundLog.Clear();
        inGame.store(true);
    } else {
        inGame.store(false);
        currentGameId.store(-1);
    }
    waitingForJoin.store(false);
    return true;
}

bool CClientPicture::OnRoundStart(const CMessage& message, ReplyStatus status)
{
    // A refused round start leaves the game record and start time unchanged.
    if (status != ReplyStatus::Ok) {
        return true;
    }
    RoundStartAnswer answer;
    if (!DecodeAnswer(message, answer)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, taxi] : remoteTaxis) {
            // Every racer is visible again at a new round.
            taxi.state.ghost = false;
        }
        ++roundStartsTaken;
        gameInfo = answer.info;
        startSlot.store(answer.slot);
        roundStartTime.store(PlausibleStartTimeLocked(answer.startTime));
        finalScores.store(false);
        // Both batch marks take the current batch, so only a Scores answer of a later batch can
        // finish the scores or fill the round log.
        finishBatch.store(batchesReceived.load());
        roundStartBatch = batchesReceived.load();
        roundLog.Announced(answer.info.currentRound, clocks.milliseconds());
        // A RoundStart that reports the game as finished starts the wait for final scores.
        awaitingFinalScores.store(answer.info.state == GameState::Finished);
    }
    // Wins and statuses change with every round: ask at once, not when the list is next read.
    RequestPlayerList();
    return true;
}

// A chat line has one length; a longer one is not what it claims to be, but the batch
// around it is still whole, so only the line is refused.
bool CClientPicture::OnChatLine(const CMessage& message, ReplyStatus)
{
    // Reached only for a line longer than its type; a shorter one was refused by HandleMessage
    // already.
    if (message.size != AnswerLengthOf(MessageType::ChatLine)) {
        LogClientError("->Error: Chat line of wrong length");
        return true;
    }
    ChatLineAnswer answer;
    if (!DecodeAnswer(message, answer)) {
        return false;
    }
    ChatLine line;
    line.senderId = answer.senderId;
    // The text is reduced to printable characters before it is kept.
    line.text = chat::Printable(answer.text.bytes.data(), answer.text.bytes.size());
    line.receivedAt = clocks.milliseconds();
    std::lock_guard<std::mutex> lock(mutex);
    chatLines.push_back(std::move(line));
    // Only the newest kChatLinesKept lines are kept; the oldest one is dropped from the front.
    if (chatLines.size() > kChatLinesKept) {
        chatLines.erase(chatLines.begin());
    }
    return true;
}
