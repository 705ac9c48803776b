// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flow/RaceSetup.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/DataPaths.h"
#include "core/Language.h"
#include "core/Utils.h"
#include "level/LevelTitle.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "save/ScoreStore.h"
#include "view/GameControl.h"
#include "view/JoinRefusal.h"
#include "view/ServerAddress.h"

namespace {

// A level key is one byte: the server offers only the first 256 files of its listing.
constexpr size_t kLevelKeys = 256;

// How long each step of a task may wait for its answer.
constexpr uint32_t kStepMs = 1100;
constexpr uint32_t kListedMs = 1000;
constexpr uint32_t kLevelListMs = 5000;

// Deadlines use the steady clock, which a change of the system time does not move.
uint64_t SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The local folder is the LAN server's: a file's key is its position in the listing.
std::vector<CRaceSetup::Level> LocalRaceLevels()
{
    std::vector<std::string> files;
    ListFiles(datapaths::kRaceLevelPattern, files);
    std::vector<CRaceSetup::Level> levels;
    // A file's key is its position, so the third file listed is key 2 and files past the 256th are
    // not offered.
    for (size_t position = 0; position < files.size() && position < kLevelKeys; ++position) {
        const std::string& file = files[position];
        const std::string title = ReadLevelTitle(datapaths::kRaceLevelFolder + file);
        // The shipped levels' titles are in the catalogue too.
        levels.push_back({title.empty() ? file : _(title.c_str()) + std::string(" (") + file + ")",
                          static_cast<uint8_t>(position), file});
    }
    return levels;
}

// A name from another program is shown as data: up to its first zero byte, anything
// outside printable ASCII as '?'.
std::string ShownName(const FixedText<20>& name)
{
    std::string shown;
    for (uint8_t c : name.bytes) {
        if (c == 0) {
            break;
        }
        // Only 0x20 to 0x7E pass: a byte 0xE4 or a tab is shown as '?'.
        shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return shown;
}

std::vector<CRaceSetup::Level> ServerRaceLevels(const std::vector<LevelEntry>& entries)
{
    std::vector<CRaceSetup::Level> levels;
    for (const LevelEntry& entry : entries) {
        // Only the names travel: a remote level's title is not known here.
        const std::string name = ShownName(entry.fileName);
        // The shown name is also the file name HiddenByProgress looks at; the key is the server's
        // index.
        levels.push_back({name, entry.index, name});
    }
    return levels;
}

// The single-player level selection hides a "taxi" file beyond the highest level
// reached; race files carry other names, so normally all of them are offered.
bool HiddenByProgress(const std::string& name, int levelReached)
{
    const std::string prefix = "taxi";
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const size_t dot = name.find('.');
    // The digits run from after the prefix to the first dot: taxi7.txt with level reached 6 gives
    // 7, hidden; taxi.txt gives an empty string, read as 0.
    const std::string digits =
        name.substr(prefix.size(), dot == std::string::npos ? std::string::npos : dot - prefix.size());
    return std::strtol(digits.c_str(), nullptr, 10) > levelReached;
}

std::vector<GameInfo> CopyGameList(CClient& client)
{
    return client.GetGameList();
}

} // namespace

void CRaceSetup::Attach(IGameControl* owner)
{
    game = owner;
    settings = CRaceSettings(datapaths::PlayerFile(datapaths::kRaceSettingsName));
}

bool CRaceSetup::ConnectToServer(CClient& client) const
{
    const ServerAddress target = ParseServerAddress(serverAddress, game->GetRacePort());
    // An address that does not parse never reaches Connect.
    return target.valid && client.Connect(target.host.c_str(), target.port);
}

void CRaceSetup::BeginLan()
{
    raceLevels.clear();
    remoteServer = false;
}

void CRaceSetup::BeginInternet()
{
    raceLevels.clear();
    games.clear();
    noServerLevels = false;
    badAddress = false;
}

void CRaceSetup::BeginJoin()
{
    games.clear();
    badAddress = false;
}

std::string CRaceSetup::SetPlayerName(const std::string& typed)
{
    std::string name = typed;
    for (char& c : name) {
        // The char goes through unsigned char, as toupper needs for bytes above 0x7F: racer is
        // stored as RACER.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    game->Scores().playerName = name;
    return name;
}

void CRaceSetup::EnterAddress(const std::string& address, bool connect)
{
    serverAddress = address;
    games.clear();
    noServerLevels = false;
    const ServerAddress target = ParseServerAddress(address, game->GetRacePort());
    badAddress = !target.valid;
    // A bad address drops the client and clears connectError, so only badAddress speaks for this
    // failure.
    if (badAddress) {
        std::fprintf(stderr, "Serveradresse \"%s\" ungueltig: %s\n", address.c_str(), target.problem);
        remoteServer = false;
        connectError = false;
        game->DeleteClient();
        return;
    }
    settings.RememberAddress(address);
    remoteServer = true;
    // From the Internet screen the address is only kept; BeginFetchServerLevels or the creation
    // connects later.
    if (!connect) {
        return;
    }
    game->DeleteClient();
    if (ConnectToServer(*game->GetClient())) {
        connectError = false;
        connectTime = static_cast<float>(SDL_GetTicks());
    } else {
        connectError = true;
        game->DeleteClient();
    }
}

void CRaceSetup::BeginFetchServerLevels()
{
    // A connection left from before is dropped; the list is awaited up to kLevelListMs.
    game->DeleteClient();
    serverLevels.clear();
    noServerLevels = false;
    task = ETask::FETCH_LEVELS;
    Await(EStage::LEVEL_LIST, kLevelListMs);
    CClient* client = game->GetClient();
    // When the connection is not made nothing is requested, and StepFetch judges by the client's
    // connection.
    if (ConnectToServer(*client)) {
        client->RequestLevelList();
    }
}

CRaceSetup::EOutcome CRaceSetup::StepFetch()
{
    CClient* client = game->GetClient();
    std::optional<std::vector<LevelEntry>> levels = client->GetLevelList();
    // Still connected, no list and time left: ask again next frame.
    if (!levels && client->IsConnected() && !TimeUp()) {
        return EOutcome::PENDING;
    }
    // An empty list fails like no list at all.
    if (levels && !levels->empty()) {
        serverLevels = *levels;
        connectError = false;
        return Finish(EOutcome::DONE);
    }
    // Exactly one reason is set: a lost connection sets connectError, a connected server that sent
    // an empty list or none in time sets noServerLevels.
    connectError = !client->IsConnected();
    noServerLevels = !connectError;
    remoteServer = false;
    game->DeleteClient();
    return Finish(EOutcome::FAILED);
}

std::vector<CRaceSetup::Level> CRaceSetup::OfferedLevels() const
{
    std::vector<Level> offered;
    // Names and keys come from the server's list once an address was entered, from the local
    // folder otherwise.
    for (Level& level : remoteServer ? ServerRaceLevels(serverLevels) : LocalRaceLevels()) {
        // Filtered by the level reached in the scores at the time of the call.
        if (!HiddenByProgress(level.file, game->Scores().levelReached)) {
            offered.push_back(std::move(level));
        }
    }
    return offered;
}

void CRaceSetup::LeaveLevelChoice()
{
    if (remoteServer) {
        game->DeleteClient(); // the connection made for the server's list
    }
}

void CRaceSetup::StopLocalServer()
{
    game->DeleteServer();
    server = nullptr;
}

void CRaceSetup::BeginCreateGame(const std::string& name, const std::string& maxPlayers, const std::string& password)
{
    task = ETask::CREATE_GAME;
    createName = name;
    createPlayers = PlayerCount(maxPlayers);
    createPassword = password;
    // The Internet server's level list came over a connection that can create the game.
    // Any other client left over from an earlier lobby is logged in elsewhere, or to a
    // server that is gone: the new game starts with a connection of its own.
    CClient* listing = game->ExistingClient();
    // A game id of -1 is read here as a client not yet in a game, so a connected client from the
    // level list is reused.
    const bool listed =
        remoteServer && listing != nullptr && listing->IsConnected() && listing->GetCurrentGameId() == -1;
    if (listed) {
        Await(EStage::LOGGED_IN, kStepMs);
        return;
    }
    game->DeleteClient();
    // A failed connect is not judged here: StepCreate's log-in step sees the client unconnected.
    if (remoteServer) {
        ConnectToServer(*game->GetClient());
        Await(EStage::LOGGED_IN, kStepMs);
    } else {
        server = game->GetServer();
        Await(EStage::SERVER_LISTENING, kStepMs);
    }
}

CRaceSetup::EOutcome CRaceSetup::StepCreate()
{
    if (stage == EStage::SERVER_LISTENING) {
        // No server, or one not listening by the deadline, ends the creation; while time is left
        // it is asked again next frame.
        if (server == nullptr || (!server->IsListening() && TimeUp())) {
            return FailCreation();
        }
        if (!server->IsListening()) {
            return EOutcome::PENDING;
        }
        // The host of a LAN game reaches its own server over the loopback address on the race
        // port.
        game->GetClient()->Connect("127.0.0.1", game->GetRacePort());
        Await(EStage::LOGGED_IN, kStepMs);
    }
    // Whether the connection opened is seen in the log-in that follows.
    CClient* client = game->GetClient();
    if (stage == EStage::LOGGED_IN) {
        // An own id of 0 is waited for as not yet logged in.
        if (client->GetOwnId() == 0) {
            return !client->IsConnected() || TimeUp() ? FailCreation() : EOutcome::PENDING;
        }
        client->CreateGame(createName, createPlayers, 1, 1, createPassword, raceLevels);
        Await(EStage::GAME_CREATED, kStepMs);
    }
    if (stage == EStage::GAME_CREATED) {
        if (client->GetCurrentGameId() == -1) {
            return !client->IsConnected() || TimeUp() ? FailCreation() : EOutcome::PENDING;
        }
        // Each stage gets a deadline of its own, and stages whose answers are already there pass
        // within one call.
        Await(EStage::GAME_LISTED, kListedMs);
    }
    // The game list is copied anew on every call until the own game shows in it.
    if (FindOwnGame(*client)) {
        return Finish(EOutcome::DONE);
    }
    return TimeUp() ? FailCreation() : EOutcome::PENDING;
}

bool CRaceSetup::FindOwnGame(CClient& client)
{
    const int32_t ownGame = client.GetCurrentGameId();
    // selectedGame stays -1 unless the id is found; with the id listed twice the later index wins.
    selectedGame = -1;
    games = CopyGameList(client);
    for (size_t i = 0; i < games.size(); ++i) {
        if (games[i].id == ownGame) {
            selectedGame = static_cast<int>(i);
        }
    }
    return selectedGame != -1;
}

CRaceSetup::EOutcome CRaceSetup::FailCreation()
{
    game->DeleteClient();
    StopLocalServer();
    connectError = true;
    return Finish(EOutcome::FAILED);
}

void CRaceSetup::RefreshGames()
{
    CClient* client = game->ExistingClient();
    if (remoteServer && client != nullptr) {
        games = CopyGameList(*client);
    }
}

bool CRaceSetup::WaitingForList() const
{
    // Connected at tick 12000, the list counts as awaited until tick 17000.
    return static_cast<float>(SDL_GetTicks()) < connectTime + kListWaitMs;
}

bool CRaceSetup::ConnectionFailed() const
{
    // A server that went away answers nothing more: say so instead of waiting.
    const CClient* client = game->ExistingClient();
    // A client that lost a remote server counts as failed at once instead of waiting out
    // kListWaitMs.
    return connectError || (remoteServer && client != nullptr && !client->IsConnected());
}

void CRaceSetup::BeginJoinSelected(const std::string& password)
{
    // The join waits at most CClient::kJoinTimeoutMs for the answer.
    joinError = false;
    task = ETask::JOIN_GAME;
    Await(EStage::JOIN_ANSWERED, CClient::kJoinTimeoutMs);
    CClient* client = game->ExistingClient();
    const GameInfo* chosen = SelectedGame();
    // The list may change while the answer is awaited: the reason comes from what was chosen.
    joinChosen = chosen != nullptr;
    // The chosen game is copied, so the refusal text still describes it after the list changed.
    joining = joinChosen ? *chosen : GameInfo{};
    // No client, no game chosen or a request that BeginJoin did not send leaves joinAsked false,
    // and StepJoin goes straight to its verdict.
    joinAsked = client != nullptr && joinChosen && client->BeginJoin(joining.id, password);
}

CRaceSetup::EOutcome CRaceSetup::StepJoin()
{
    CClient* client = game->ExistingClient();
    if (client != nullptr && joinAsked) {
        // Waits while the answer is pending and time is left; EndJoin closes the request either
        // way.
        if (client->JoinPending() && !TimeUp()) {
            return EOutcome::PENDING;
        }
        client->EndJoin();
    }
    // Success is judged only by the client being in a game; the refusal text comes from the chosen
    // game, or the general text when none was chosen.
    if (client == nullptr || !joinChosen || !client->IsInGame()) {
        joinError = true;
        joinRefusal = joinChosen ? JoinRefusalText(joining) : _("Fehler beim Beitreten!");
        return Finish(EOutcome::FAILED);
    }
    return Finish(EOutcome::DONE);
}

void CRaceSetup::Await(EStage next, uint32_t milliseconds)
{
    stage = next;
    stageDeadline = SteadyMilliseconds() + milliseconds;
}

bool CRaceSetup::TimeUp() const
{
    return SteadyMilliseconds() >= stageDeadline;
}

CRaceSetup::EOutcome CRaceSetup::Step()
{
    switch (task) {
    case ETask::FETCH_LEVELS: return StepFetch();
    case ETask::CREATE_GAME: return StepCreate();
    case ETask::JOIN_GAME: return StepJoin();
    case ETask::NONE: break;
    }
    return EOutcome::FAILED;
}

CRaceSetup::EOutcome CRaceSetup::Finish(EOutcome outcome)
{
    task = ETask::NONE;
    return outcome;
}

void CRaceSetup::Cancel()
{
    if (task == ETask::NONE) {
        return;
    }
    task = ETask::NONE;
    game->DeleteClient();
    StopLocalServer();
    games.clear();
    remoteServer = false;
}

void CRaceSetup::LeaveJoin()
{
    game->DeleteClient();
    remoteServer = false;
}

const GameInfo* CRaceSetup::SelectedGame() const
{
    // selectedGame starts at 0 and may be -1 after FindOwnGame; both bounds are checked.
    if (selectedGame < 0 || static_cast<size_t>(selectedGame) >= games.size()) {
        return nullptr;
    }
    return &games[selectedGame];
}

void CRaceSetup::LeaveLobby()
{
    if (CClient* client = game->ExistingClient()) {
        // The server is told first; Forget then stops the local server.
        client->LeaveGame();
    }
    Forget();
}

void CRaceSetup::Forget()
{
    StopLocalServer();
    games.clear();
    remoteServer = false;
}

uint8_t CRaceSetup::PlayerCount(const std::string& text)
{
    // strtol takes the leading number, or 0 when there is none; the value is clamped to one byte:
    // 300 gives 255, -1 gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<uint8_t>(value < 0 ? 0 : (value > UCHAR_MAX ? UCHAR_MAX : value));
}
