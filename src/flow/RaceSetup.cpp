// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flow/RaceSetup.h"

#include <SDL.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Every wait of the creation sequence, and how many it may take per step.
constexpr uint32_t kWaitMs = 100;
constexpr int kStepWaits = 11;
constexpr int kListRefreshes = 10;
constexpr int kLevelListWaits = 50;

// The local folder is the LAN server's: a file's key is its position in the listing.
std::vector<CRaceSetup::Level> LocalRaceLevels()
{
    std::vector<std::string> files;
    ListFiles(datapaths::kRaceLevelPattern, files);
    std::vector<CRaceSetup::Level> levels;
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
    const std::string digits =
        name.substr(prefix.size(), dot == std::string::npos ? std::string::npos : dot - prefix.size());
    return std::strtol(digits.c_str(), nullptr, 10) > levelReached;
}

// Checks, then waits and checks again at most `waits` times. A client that has lost its
// connection will not change any more: no use waiting for it.
bool WaitUntil(const std::function<bool()>& done, int waits, const CClient* client = nullptr)
{
    for (int wait = 0; !done(); ++wait) {
        if (wait == waits || (client != nullptr && !client->IsConnected())) {
            return false;
        }
        SDL_Delay(kWaitMs);
    }
    return true;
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
    if (badAddress) {
        std::fprintf(stderr, "Serveradresse \"%s\" ungueltig: %s\n", address.c_str(), target.problem);
        remoteServer = false;
        connectError = false;
        game->DeleteClient();
        return;
    }
    settings.RememberAddress(address);
    remoteServer = true;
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

bool CRaceSetup::FetchServerLevels()
{
    serverLevels.clear();
    noServerLevels = false;
    game->DeleteClient();
    CClient* client = game->GetClient();
    std::optional<std::vector<LevelEntry>> levels;
    if (ConnectToServer(*client)) {
        client->RequestLevelList();
        WaitUntil([client] { return client->GetLevelList().has_value(); }, kLevelListWaits, client);
        levels = client->GetLevelList();
    }
    if (levels && !levels->empty()) {
        serverLevels = *levels;
        connectError = false;
        return true;
    }
    connectError = !client->IsConnected();
    noServerLevels = !connectError;
    remoteServer = false;
    game->DeleteClient();
    return false;
}

std::vector<CRaceSetup::Level> CRaceSetup::OfferedLevels() const
{
    std::vector<Level> offered;
    for (Level& level : remoteServer ? ServerRaceLevels(serverLevels) : LocalRaceLevels()) {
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

bool CRaceSetup::CreateGame(const std::string& name, const std::string& maxPlayers, const std::string& password)
{
    // The Internet server's level list came over a connection that can create the game.
    // Any other client left over from an earlier lobby is logged in elsewhere, or to a
    // server that is gone: the new game starts with a connection of its own.
    CClient* listing = game->ExistingClient();
    const bool listed =
        remoteServer && listing != nullptr && listing->IsConnected() && listing->GetCurrentGameId() == -1;
    if (!listed) {
        game->DeleteClient();
        if (remoteServer) {
            ConnectToServer(*game->GetClient());
        } else {
            server = game->GetServer();
            if (server == nullptr || !WaitUntil([this] { return server->IsListening(); }, kStepWaits)) {
                return FailCreation();
            }
            game->GetClient()->Connect("127.0.0.1", game->GetRacePort());
        }
    }
    // Whether the connection opened is seen in the log-in that follows.
    CClient* client = game->GetClient();
    if (!WaitUntil([client] { return client->GetOwnId() != 0; }, kStepWaits, client)) {
        return FailCreation();
    }
    client->CreateGame(name, PlayerCount(maxPlayers), 1, 1, password, raceLevels);
    if (!WaitUntil([client] { return client->GetCurrentGameId() != -1; }, kStepWaits, client)) {
        return FailCreation();
    }
    if (!FindOwnGame(*client)) {
        return FailCreation();
    }
    return true;
}

bool CRaceSetup::FindOwnGame(CClient& client)
{
    const int32_t ownGame = client.GetCurrentGameId();
    selectedGame = -1;
    for (int refresh = 0; refresh < kListRefreshes && selectedGame == -1; ++refresh) {
        games = CopyGameList(client);
        for (size_t i = 0; i < games.size(); ++i) {
            if (games[i].id == ownGame) {
                selectedGame = static_cast<int>(i);
            }
        }
        SDL_Delay(kWaitMs);
    }
    return selectedGame != -1;
}

bool CRaceSetup::FailCreation()
{
    game->DeleteClient();
    StopLocalServer();
    connectError = true;
    return false;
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
    return static_cast<float>(SDL_GetTicks()) < connectTime + kListWaitMs;
}

bool CRaceSetup::ConnectionFailed() const
{
    // A server that went away answers nothing more: say so instead of waiting.
    const CClient* client = game->ExistingClient();
    return connectError || (remoteServer && client != nullptr && !client->IsConnected());
}

bool CRaceSetup::JoinSelected(const std::string& password)
{
    joinError = false;
    CClient* client = game->ExistingClient();
    const GameInfo* chosen = SelectedGame();
    // The list may change while the answer is awaited: the reason comes from what was chosen.
    const GameInfo listed = chosen != nullptr ? *chosen : GameInfo{};
    if (client != nullptr && chosen != nullptr) {
        client->JoinGame(listed.id, password);
    }
    if (client == nullptr || chosen == nullptr || !client->IsInGame()) {
        joinError = true;
        joinRefusal = chosen != nullptr ? JoinRefusalText(listed) : _("Fehler beim Beitreten!");
        return false;
    }
    return true;
}

void CRaceSetup::LeaveJoin()
{
    game->DeleteClient();
    remoteServer = false;
}

const GameInfo* CRaceSetup::SelectedGame() const
{
    if (selectedGame < 0 || static_cast<size_t>(selectedGame) >= games.size()) {
        return nullptr;
    }
    return &games[selectedGame];
}

void CRaceSetup::LeaveLobby()
{
    if (CClient* client = game->ExistingClient()) {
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
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<uint8_t>(value < 0 ? 0 : (value > UCHAR_MAX ? UCHAR_MAX : value));
}
