#include "net/client/Client.h"

#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "net/ClientRequests.h"
#include "net/NetSystem.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/client/DescriptorStream.h"
#include "save/ScoreStore.h"

namespace {

using Clock = std::chrono::steady_clock;

void LogError(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

void CopyBlockToRecord(const PlayerStateBlock& block, PlayerState& record)
{
    record.fuel = block.fuel;
    record.damage = block.damage;
    record.roll = block.roll;
    record.heading = block.heading;
    record.pitch = block.pitch;
    record.velocityX = block.velocityX;
    record.velocityZ = block.velocityZ;
    record.positionX = block.positionX;
    record.positionY = block.positionY;
    record.positionZ = block.positionZ;
    for (size_t i = 0; i < 8; ++i) {
        record.footprint[i / 2][i % 2] = block.footprint[i];
    }
}

PlayerStateBlock BlockOfRecord(const PlayerState& record)
{
    PlayerStateBlock block;
    block.fuel = record.fuel;
    block.damage = record.damage;
    block.roll = record.roll;
    block.heading = record.heading;
    block.pitch = record.pitch;
    block.velocityX = record.velocityX;
    block.velocityZ = record.velocityZ;
    block.positionX = record.positionX;
    block.positionY = record.positionY;
    block.positionZ = record.positionZ;
    for (size_t i = 0; i < 8; ++i) {
        block.footprint[i] = record.footprint[i / 2][i % 2];
    }
    return block;
}

bool WriteWhole(int fd, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t written = write(fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

uint64_t CClient::SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Indexed by message type; a null handler marks a type the client does not handle.
// minLength is the shortest message of that type whose fixed fields are all present;
// the decoders check counts against the actual size on top of that.
const std::array<CClient::HandlerEntry, 23> CClient::handlers = {{
    {&CClient::OnHello, 10},          // 0 Hello
    {&CClient::OnQuitGame, 4},        // 1 QuitGame
    {nullptr, 0},                     // 2
    {nullptr, 0},                     // 3 Chat
    {&CClient::OnTime, 8},            // 4 Time
    {&CClient::OnCreateGame, 6},      // 5 CreateGame
    {nullptr, 0},                     // 6 GameCount
    {&CClient::OnGameList, 6},        // 7 GameList
    {nullptr, 0},                     // 8 GameDetails
    {&CClient::OnPlayers, 6},         // 9 LobbyPlayers
    {&CClient::OnLevelList, 6},       // 10 LevelList
    {&CClient::OnMapFile, 6},         // 11 MapFile
    {&CClient::OnConfigureLevels, 4}, // 12 ConfigureLevels
    {&CClient::OnReady, 4},           // 13 Ready
    {&CClient::OnJoinGame, 4},        // 14 JoinGame
    {nullptr, 0},                     // 15 LeaveGame
    {nullptr, 0},                     // 16 Died
    {nullptr, 0},                     // 17 StateUpdate
    {&CClient::OnPlayers, 6},         // 18 GamePlayers
    {&CClient::OnScores, 6},          // 19 Scores
    {&CClient::OnPositions, 6},       // 20 Positions
    {&CClient::OnRoundStart, 35},     // 21 RoundStart
    {nullptr, 0},                     // 22 ChatLine
}};

CClient::CClient(const ScoreStore* store, uint32_t refreshInterval, uint32_t pollInterval)
    : store(store), pollInterval(pollInterval), refreshInterval(refreshInterval),
      secondsClock([] { return static_cast<int64_t>(std::time(nullptr)); }), tickClock(SteadyMilliseconds)
{
}

CClient::~CClient()
{
    Stop();
    stream.reset();
    RemoveOldMapFiles(true);
    if (netStarted) {
        NetQuit();
    }
}

void CClient::SetClocks(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds)
{
    secondsClock = std::move(seconds);
    tickClock = std::move(milliseconds);
}

bool CClient::Connect(const char* host, uint16_t port)
{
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
    if (SDLNet_ResolveHost(&address, host, port) != 0 || address.host == INADDR_NONE) {
        return false;
    }
    std::unique_ptr<CByteStream> opened = CDescriptorStream::Open(address, kConnectTimeoutMs, kAnswerTimeoutMs);
    if (opened == nullptr || !Attach(std::move(opened))) {
        return false;
    }
    HelloRequest hello;
    hello.name = PlayerName::FromString(store != nullptr ? store->playerName : std::string());
    QueueMessage(EncodeRequest(hello));
    QueueGameListRequest();
    return true;
}

bool CClient::Attach(std::unique_ptr<CByteStream> opened)
{
    if (stream != nullptr || opened == nullptr) {
        return false;
    }
    stream = std::move(opened);
    if (!StartThread()) {
        stream.reset();
        return false;
    }
    threadStarted.store(true);
    return true;
}

// Nobody would ever send what a client without connection queues.
bool CClient::QueueMessage(std::unique_ptr<CMessage> message)
{
    if (message == nullptr || !IsConnected()) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    outQueue.push_back(std::move(message));
    return true;
}

std::vector<uint8_t> CClient::QueuedTypes()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::vector<uint8_t> types;
    for (const auto& message : outQueue) {
        types.push_back(RequestType(*message));
    }
    return types;
}

void CClient::QueueGameListRequest()
{
    GameListRequest request;
    request.filter = 1;
    QueueMessage(EncodeRequest(request));
    lastListRefresh.store(tickClock());
    listEverRefreshed.store(true);
}

void CClient::QueuePlayerListRequest()
{
    if (inGame.load() == 1) {
        QueueMessage(EncodeRequest(MessageType::GamePlayers));
        QueueMessage(EncodeRequest(MessageType::Scores));
    } else {
        QueueMessage(EncodeRequest(MessageType::LobbyPlayers));
    }
    lastListRefresh.store(tickClock());
    listEverRefreshed.store(true);
}

bool CClient::ListIsStale()
{
    return !listEverRefreshed.load() || lastListRefresh.load() + refreshInterval < tickClock();
}

const std::vector<GameInfo>& CClient::GetGameList()
{
    if (ListIsStale()) {
        QueueGameListRequest();
    }
    return gameList;
}

const std::vector<PlayerListEntry>& CClient::GetPlayerList()
{
    if (ListIsStale()) {
        QueuePlayerListRequest();
    }
    return playerList;
}

RemoteTaxiMap CClient::CopyRemoteTaxis() const
{
    std::lock_guard lock(mutex);
    return remoteTaxis;
}

std::vector<PlayerListEntry> CClient::CopyPlayerList()
{
    std::lock_guard lock(mutex);
    return GetPlayerList();
}

void CClient::RequestLevelList()
{
    QueueMessage(EncodeRequest(MessageType::LevelList));
}

std::optional<std::vector<LevelEntry>> CClient::GetLevelList()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return levelList;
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
    std::lock_guard<std::recursive_mutex> lock(mutex); // the game and its levels leave in one batch
    QueueMessage(EncodeRequest(request));
    for (uint8_t key : levelKeys) {
        ConfigureLevelsRequest levels;
        levels.mode = ConfigureLevelsRequest::kAdd;
        levels.keys = {key};
        QueueMessage(EncodeRequest(levels));
    }
    return true;
}

bool CClient::JoinGame(uint16_t gameId, const std::string& password)
{
    JoinGameRequest request;
    request.id = gameId;
    request.password = Password::FromString(password);
    {
        // Held until the wait is raised, so an answer that comes at once is not missed.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!QueueMessage(EncodeRequest(request))) {
            return true; // no connection: no game
        }
        waitingForJoin.store(1);
        currentGameId.store(gameId);
    }
    const uint64_t deadline = SteadyMilliseconds() + kJoinTimeoutMs;
    while (waitingForJoin.load() == 1 && IsConnected()) {
        const uint64_t now = SteadyMilliseconds();
        if (now >= deadline) {
            break;
        }
        const uint64_t slice = std::min<uint64_t>({pollInterval, deadline - now, 20});
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
    EndJoinWait();
    QueuePlayerListRequest();
    return true;
}

// A join that the server carries out after the wait gave up would leave a member that
// never gets ready, and the others' race could never start.
void CClient::EndJoinWait()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (waitingForJoin.load() == 0) {
        return;
    }
    waitingForJoin.store(0);
    currentGameId.store(-1);
    ++lateJoinAnswers;
    QueueMessage(EncodeRequest(MessageType::LeaveGame));
}

void CClient::SetReady()
{
    QueueMessage(EncodeRequest(MessageType::Ready));
}

// The server sends no answer to LeaveGame, so the client leaves on its own side at once:
// otherwise it would go on asking for the old game's players and sending its taxi.
void CClient::LeaveGame()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    currentGameId.store(-1);
    inGame.store(0);
    gameInfo = GameInfo{};
    awaitingFinalScores.store(false);
    finalScores.store(false);
    remoteTaxis.clear();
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

void CClient::SetOwnTaxi(const PlayerState* record)
{
    ownTaxi = record;
    if (record == nullptr) {
        std::lock_guard<std::recursive_mutex> lock(mutex);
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
    const PlayerStateBlock block = BlockOfRecord(*ownTaxi);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    ownBlock = block;
    hasOwnBlock = true;
}

std::optional<GameInfo> CClient::GetGameInfo()
{
    if (inGame.load() != 1) {
        return std::nullopt;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return gameInfo;
}

int32_t CClient::SecondsToRoundStart()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const int64_t serverNow = secondsClock() + serverTimeAtSync - localTimeAtSync;
    const int64_t left = static_cast<int64_t>(roundStartTime.load()) - serverNow;
    return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

bool CClient::HasRoundStarted()
{
    return inGame.load() == 1 && SecondsToRoundStart() < 0;
}

std::string CClient::GetMapPath()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    takenMapPath = mapPath;
    RemoveOldMapFiles();
    return mapPath;
}

void CClient::SetMapFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    mapFolder = folder;
}

void CClient::RemoveOldMapFiles(bool everything)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::erase_if(mapFiles, [&](const std::string& file) {
        if (!everything && (file == mapPath || file == takenMapPath)) {
            return false;
        }
        std::remove(file.c_str());
        return true;
    });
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
    uint64_t nextPass = SteadyMilliseconds();
    while (!IsStopRequested()) {
        if (!Pass()) {
            Stop(); // from the thread itself: only raises the flag
            break;
        }
        const uint64_t now = SteadyMilliseconds();
        nextPass = std::max(nextPass + pollInterval, now);
        while (!IsStopRequested()) {
            const uint64_t current = SteadyMilliseconds();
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
    if (token.load() != 0) {
        QueueMessage(EncodeRequest(MessageType::Time));
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const uint64_t now = tickClock();
        // Passes keep a pollInterval rhythm, so one update per pass is one per interval on
        // average. A pass that catches up after a late one may come early; a strict test
        // would skip it and leave the other racers a whole interval behind.
        const bool due = !stateEverSent || now - lastStateSent >= pollInterval / 2;
        if (inGame.load() == 1 && gameInfo.state == static_cast<uint8_t>(GameState::Running) && hasOwnBlock && due) {
            StateUpdateRequest update;
            update.block = ownBlock;
            QueueMessage(EncodeRequest(update));
            lastStateSent = now;
            stateEverSent = true;
            lastStateQueuedAt.store(Clock::now().time_since_epoch().count());
        }
        if (outQueue.empty()) {
            return true;
        }
    }
    return SendBatch() && ReceiveBatch(*stream);
}

// The queue is taken out under the lock and sent without it, so the main thread never
// waits for the socket.
bool CClient::SendBatch()
{
    std::vector<std::unique_ptr<CMessage>> batch;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // The server reads one byte of the count.
        while (!outQueue.empty() && batch.size() < 255) {
            batch.push_back(std::move(outQueue.front()));
            outQueue.pop_front();
        }
    }
    // One write for the whole batch: small writes one after another would wait for the
    // server's acknowledgement of the first.
    std::vector<uint8_t> bytes;
    EncodeBatch(token.load(), batch, bytes);
    if (!stream->Write(bytes.data(), bytes.size())) {
        // The header and the messages go out together, so a failure is the header's.
        std::fprintf(stderr, "->Error Sending Header: %s\n", SDLNet_GetError());
        return false;
    }
    return true;
}

bool CClient::ReceiveBatch(CByteStream& from)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    uint8_t headerBytes[kBatchHeaderSize];
    if (from.Read(headerBytes, sizeof headerBytes, deadline) != EStreamResult::Ok) {
        LogError("->Error Receiving Message!");
        return false;
    }
    CWireReader headerReader(headerBytes, sizeof headerBytes);
    BatchHeader header;
    header.Read(headerReader);
    ++batchesReceived;
    for (uint32_t i = 0; i < header.count; ++i) {
        uint8_t head[kServerHeaderSize];
        if (from.Read(head, sizeof head, deadline) != EStreamResult::Ok) {
            LogError("->Error receiving response message!");
            return false;
        }
        const uint16_t length = static_cast<uint16_t>(head[0] << 8 | head[1]);
        if (length < kServerHeaderSize) {
            LogError("->Error receiving response message!");
            return false;
        }
        CMessage message(length, head, sizeof head);
        if (length > kServerHeaderSize && from.Read(message.GetData() + kServerHeaderSize, length - kServerHeaderSize,
                                                    deadline) != EStreamResult::Ok) {
            LogError("->Error receiving response message!");
            return false;
        }
        if (!HandleMessage(message)) {
            return false;
        }
    }
    return true;
}

bool CClient::HandleMessage(const CMessage& message)
{
    ServerHeader header;
    if (!DecodeServerHeader(message, header)) {
        LogError("->Error receiving response message!");
        return false;
    }
    if (header.type >= handlers.size() || handlers[header.type].handler == nullptr) {
        LogError("->Error: Unknown message type");
        return true;
    }
    const HandlerEntry& entry = handlers[header.type];
    if (message.size < entry.minLength || !(this->*entry.handler)(message, header.status)) {
        LogError("->Error: Message too short for its type");
        return false;
    }
    return true;
}

bool CClient::OnHello(const CMessage& message, uint8_t)
{
    HelloAnswer answer;
    if (!DecodeAnswer(message, answer)) {
        return false;
    }
    ownId.store(answer.playerId);
    token.store(answer.token);
    return true;
}

bool CClient::OnQuitGame(const CMessage&, uint8_t)
{
    inGame.store(0);
    return true;
}

bool CClient::OnTime(const CMessage& message, uint8_t)
{
    uint32_t seconds = 0;
    if (!DecodeTimeAnswer(message, seconds)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    serverTimeAtSync = seconds;
    localTimeAtSync = secondsClock();
    return true;
}

bool CClient::OnCreateGame(const CMessage& message, uint8_t status)
{
    uint16_t gameId = 0;
    if (!DecodeU16Answer(message, gameId)) {
        return false;
    }
    if (status == static_cast<uint8_t>(ReplyStatus::Ok)) {
        currentGameId.store(gameId);
        inGame.store(1);
    } else {
        currentGameId.store(-1);
    }
    return true;
}

bool CClient::OnGameList(const CMessage& message, uint8_t)
{
    std::vector<GameInfo> games;
    if (!DecodeAnswer(message, games)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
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
    lastListRefresh.store(tickClock());
    listEverRefreshed.store(true);
    return true;
}

bool CClient::OnPlayers(const CMessage& message, uint8_t)
{
    std::vector<PlayerIdent> players;
    if (!DecodeAnswer(message, players)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (const PlayerIdent& ident : players) {
        auto known = std::find_if(playerList.begin(), playerList.end(),
                                  [&](const PlayerListEntry& e) { return e.ident.id == ident.id; });
        if (known != playerList.end()) {
            known->ident = ident;
        } else {
            playerList.push_back(PlayerListEntry{ident, ScoreRecord{}});
        }
    }
    std::erase_if(playerList, [&](const PlayerListEntry& entry) {
        return std::none_of(players.begin(), players.end(),
                            [&](const PlayerIdent& ident) { return ident.id == entry.ident.id; });
    });
    lastListRefresh.store(tickClock());
    listEverRefreshed.store(true);
    return true;
}

bool CClient::OnScores(const CMessage& message, uint8_t status)
{
    ScoresAnswer scores;
    if (!DecodeAnswer(message, scores)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (size_t i = 0; i < scores.ids.size() && i < scores.records.size(); ++i) {
        for (PlayerListEntry& entry : playerList) {
            if (entry.ident.id == scores.ids[i]) {
                entry.score = scores.records[i];
            }
        }
    }
    if (status == static_cast<uint8_t>(ReplyStatus::Ok) && awaitingFinalScores.load() &&
        batchesReceived.load() > finishBatch.load()) {
        awaitingFinalScores.store(false);
        finalScores.store(true);
    }
    lastListRefresh.store(tickClock());
    listEverRefreshed.store(true);
    return true;
}

bool CClient::OnPositions(const CMessage& message, uint8_t)
{
    PositionsAnswer positions;
    if (!DecodeAnswer(message, positions)) {
        return false;
    }
    const uint16_t self = ownId.load();
    std::lock_guard<std::recursive_mutex> lock(mutex);
    RemoteTaxiMap composed;
    for (size_t i = 0; i < positions.ids.size() && i < positions.blocks.size(); ++i) {
        const uint16_t id = positions.ids[i];
        if (id == self) {
            continue;
        }
        RemoteTaxi taxi;
        PlayerState& record = taxi.state;
        record.id = id;
        CopyBlockToRecord(positions.blocks[i], record);
        // The server relays zeros for a racer that has not sent its block yet.
        taxi.placed = !(positions.blocks[i] == PlayerStateBlock{});
        record.SetTaxiSize();
        for (const PlayerListEntry& entry : playerList) {
            if (entry.ident.id == id) {
                const auto& name = entry.ident.name.bytes;
                taxi.SetName(reinterpret_cast<const char*>(name.data()), name.size());
            }
        }
        const auto old = remoteTaxis.find(id);
        if (old != remoteTaxis.end()) {
            record.ghost = old->second.state.ghost;
            record.explodeTimer = old->second.state.explodeTimer;
            record.crashTimer = old->second.state.crashTimer;
        } else {
            record.ghost = false;
            record.explodeTimer = 3.0f;
            record.crashTimer = 3.0f;
        }
        composed[id] = taxi;
    }
    remoteTaxis.swap(composed);
    // Positions come every pass: counting them as a list refresh would keep the player
    // list (names of new racers, wins for the ranking) from ever being asked for again.
    return true;
}

// The level goes to a private file of our own naming; nothing of the received data
// becomes part of a path. Older files go only once the new one is written and
// published, and never the one the main thread took last: it may be loading it.
bool CClient::OnMapFile(const CMessage& message, uint8_t status)
{
    if (status != static_cast<uint8_t>(ReplyStatus::Ok)) {
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!DecodeMapFileAnswer(message, bytes)) {
        return false;
    }
    std::string path;
    const bool written = WriteMapFile(bytes, path);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        mapPath = path;
        if (written) {
            mapFiles.push_back(path);
            RemoveOldMapFiles();
        }
    }
    if (!written) {
        LogError("->Error creating tempfile!");
        return true;
    }
    std::printf("->Map received succesfully\n");
    std::fflush(stdout);
    return true;
}

bool CClient::WriteMapFile(const std::vector<uint8_t>& bytes, std::string& path)
{
    std::filesystem::path dir;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        dir = mapFolder;
    }
    std::error_code error;
    if (dir.empty()) {
        dir = std::filesystem::temp_directory_path(error);
    }
    if (error) {
        dir = "/tmp";
    }
    std::string pattern = (dir / "qublo-level-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    const bool written = WriteWhole(fd, bytes.data(), bytes.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        std::remove(pattern.c_str());
        return false;
    }
    path = pattern;
    return true;
}

bool CClient::OnLevelList(const CMessage& message, uint8_t)
{
    std::vector<LevelEntry> levels;
    if (!DecodeAnswer(message, levels)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    levelList = std::move(levels);
    return true;
}

bool CClient::OnConfigureLevels(const CMessage&, uint8_t status)
{
    if (status != static_cast<uint8_t>(ReplyStatus::Ok)) {
        LogError("->Failed to configure maps");
    }
    return true;
}

bool CClient::OnReady(const CMessage&, uint8_t)
{
    return true;
}

bool CClient::OnJoinGame(const CMessage&, uint8_t status)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (lateJoinAnswers > 0) {
        --lateJoinAnswers; // its wait gave up and the client has left again
        return true;
    }
    if (status == static_cast<uint8_t>(ReplyStatus::Ok)) {
        inGame.store(1);
    } else {
        inGame.store(0);
        currentGameId.store(-1);
    }
    waitingForJoin.store(0);
    return true;
}

bool CClient::OnRoundStart(const CMessage& message, uint8_t status)
{
    if (status != static_cast<uint8_t>(ReplyStatus::Ok)) {
        return true;
    }
    RoundStartAnswer answer;
    if (!DecodeAnswer(message, answer)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& [id, taxi] : remoteTaxis) {
        taxi.state.ghost = false;
    }
    gameInfo = answer.info;
    startSlot.store(answer.slot);
    roundStartTime.store(answer.startTime);
    const bool finished = answer.info.state == static_cast<uint8_t>(GameState::Finished);
    finalScores.store(false);
    finishBatch.store(batchesReceived.load());
    awaitingFinalScores.store(finished);
    // Wins and statuses change with every round: ask at once, not when the list is next read.
    QueuePlayerListRequest();
    return true;
}
