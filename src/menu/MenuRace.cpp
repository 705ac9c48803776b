// Creating a race game: the choice of race levels (the local folder's for a LAN game, the
// Internet server's own list otherwise), the game's options, and the blocking sequence
// that starts the local server (or reaches the remote one), logs in, creates the game and
// finds it in the server's list.
#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Framework.h"
#include "core/Utils.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "menu/GameMenu.h"
#include "menu/MenuScreens.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/Draw2D.h"
#include "save/ScoreStore.h"

namespace {

constexpr const char* kRacePattern = "Data/Levels/race/*.txt";
// A level key is one byte: the server offers only the first 256 files of its listing.
constexpr size_t kLevelKeys = 256;

enum EOptionsEntry { OPTIONS_NAME, OPTIONS_PLAYERS, OPTIONS_PASSWORD, OPTIONS_CREATE, OPTIONS_BACK };
constexpr const char* kOptionsEntries[] = {"Spielname:", "Max. Spieler:", "Passwort:", "Weiter", "Zurueck"};

struct OptionField {
    int x, y, width;
    unsigned maxLength;
    bool masked;
};
constexpr OptionField kOptionFields[] = {
    {310, 347, 200, 15, false}, // game name
    {310, 317, 30, 2, false},   // maximum players
    {310, 287, 200, 10, true},  // password
};

// Every wait of the creation sequence, and how many it may take per step.
constexpr uint32_t kWaitMs = 100;
constexpr int kStepWaits = 11;
constexpr int kListRefreshes = 10;
constexpr int kLevelListWaits = 50;

// A level to choose: the name shown and the key the server knows it by.
struct RaceLevel {
    std::string name;
    uint8_t key;
};

// The local folder is the LAN server's: a file's key is its position in the listing.
std::vector<RaceLevel> LocalRaceLevels()
{
    std::vector<std::string> files;
    ListFiles(kRacePattern, files);
    std::vector<RaceLevel> levels;
    for (size_t position = 0; position < files.size() && position < kLevelKeys; ++position) {
        levels.push_back({files[position], static_cast<uint8_t>(position)});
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

std::vector<RaceLevel> ServerRaceLevels(const std::vector<LevelEntry>& entries)
{
    std::vector<RaceLevel> levels;
    for (const LevelEntry& entry : entries) {
        levels.push_back({ShownName(entry.fileName), entry.index});
    }
    return levels;
}

// A message drawn at once, for a sequence that blocks the main loop.
void ShowAtOnce(ETextStyle style, const char* text)
{
    Begin2D();
    SetTextStyle(style);
    CText::Get()->Print(520, 352, "%s", text);
    End2D();
    CFramework::Get()->SwapBuffers();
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

// The maximum players as the C runtime's atoi reads the field, as one byte; the field's
// two characters allow "-1", which is no count of players.
uint8_t PlayerCount(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<uint8_t>(value < 0 ? 0 : (value > UCHAR_MAX ? UCHAR_MAX : value));
}

} // namespace

void CGameMenu::DrawRaceLevels()
{
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(200, 360, "%s", "Verfuegbare Levels:");
    CText::Get()->Print(400, 360, "%s", "Ausgewaehlte Levels:");
    raceChoices.clear();
    for (const RaceLevel& level : remoteServer ? ServerRaceLevels(serverLevels) : LocalRaceLevels()) {
        if (HiddenByProgress(level.name, store->levelReached)) {
            continue;
        }
        entries.push_back(level.name);
        raceChoices.push_back(level.key);
        // A level chosen twice is listed twice, in the order of choice.
        SetTextStyle(ETextStyle::SMALL_GREEN);
        for (size_t p = 0; p < raceLevels.size(); ++p) {
            if (raceLevels[p] == level.key) {
                CText::Get()->Print(400, 310 - 20 * static_cast<int>(p), "%s", level.name.c_str());
            }
        }
    }
    entries.emplace_back("Weiter");
    entries.emplace_back("Zurueck");
}

void CGameMenu::ActivateRaceLevels(int entry)
{
    const int count = static_cast<int>(entries.size());
    if (entry == count - 1) {
        if (remoteServer) {
            game->DeleteClient(); // the connection made for the server's list
        }
        SetState(STATE_MULTIPLAYER, MODE_NONE);
    } else if (entry == count - 2) {
        if (raceLevels.empty()) {
            return;
        }
        textValues = {"testspiel", "2", ""};
        connectError = false;
        SetState(STATE_CREATE_OPTIONS, MODE_NONE);
    } else if (static_cast<size_t>(entry) < raceChoices.size()) {
        // The key the server knows the level by, even when one before it is hidden here.
        raceLevels.push_back(raceChoices[entry]);
    }
}

// A failure leaves the address to be entered again, with the reason beside it.
bool CGameMenu::FetchServerLevels()
{
    ShowAtOnce(ETextStyle::FIELD_BRIGHT_GREEN, "Verbinde...");
    serverLevels.clear();
    noServerLevels = false;
    game->DeleteClient();
    CClient* client = game->GetClient();
    std::optional<std::vector<LevelEntry>> levels;
    if (client->Connect(serverAddress.c_str(), game->racePort)) {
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

void CGameMenu::DrawCreateOptions()
{
    if (connectError) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(520, 352, "%s", "Fehler beim Beitreten!");
    }
    for (size_t i = 0; i < std::size(kOptionFields); ++i) {
        const OptionField& field = kOptionFields[i];
        DrawFieldDisplay(field.x, field.y, field.width, i < textValues.size() ? textValues[i] : std::string(),
                         field.masked);
    }
    entries.assign(std::begin(kOptionsEntries), std::end(kOptionsEntries));
}

void CGameMenu::StopLocalServer()
{
    game->DeleteServer();
    server = nullptr;
}

void CGameMenu::ActivateCreateOptions(int entry)
{
    StopLocalServer();
    switch (entry) {
    case OPTIONS_NAME:
    case OPTIONS_PLAYERS:
    case OPTIONS_PASSWORD: BeginTextField(nullptr, kOptionFields[entry].maxLength, entry); break;
    case OPTIONS_CREATE:
        if (CreateRaceGame()) {
            SetState(STATE_LOBBY, ModeKept());
        } else {
            game->DeleteClient();
            StopLocalServer();
            connectError = true;
        }
        break;
    case OPTIONS_BACK: SetState(STATE_RACE_LEVELS, ModeKept()); break;
    default: break;
    }
}

// Blocks the main loop: every wait is a bounded number of 100 ms delays.
bool CGameMenu::CreateRaceGame()
{
    // Shown at once: nothing else is drawn until the sequence ends.
    ShowAtOnce(ETextStyle::SMALL_BRIGHT_GREEN, "Starte Server...");

    textValues.resize(std::size(kOptionFields));
    // The Internet server's level list came over a connection that can create the game.
    // Any other client left over from an earlier lobby is logged in elsewhere, or to a
    // server that is gone: the new game starts with a connection of its own.
    CClient* listing = ExistingClient();
    const bool listed =
        remoteServer && listing != nullptr && listing->IsConnected() && listing->GetCurrentGameId() == -1;
    if (!listed) {
        game->DeleteClient();
        if (remoteServer) {
            game->GetClient()->Connect(serverAddress.c_str(), game->racePort);
        } else {
            server = game->GetServer();
            if (server == nullptr || !WaitUntil([this] { return server->IsListening(); }, kStepWaits)) {
                return false;
            }
            game->GetClient()->Connect("127.0.0.1", game->racePort);
        }
    }
    // Whether the connection opened is seen in the log-in that follows.
    CClient* client = game->GetClient();
    if (!WaitUntil([client] { return client->GetOwnId() != 0; }, kStepWaits, client)) {
        return false;
    }
    client->CreateGame(textValues[OPTIONS_NAME], PlayerCount(textValues[OPTIONS_PLAYERS]), 1, 1,
                       textValues[OPTIONS_PASSWORD], raceLevels);
    if (!WaitUntil([client] { return client->GetCurrentGameId() != -1; }, kStepWaits, client)) {
        return false;
    }
    const int32_t ownGame = client->GetCurrentGameId();
    selectedGame = -1;
    for (int refresh = 0; refresh < kListRefreshes && selectedGame == -1; ++refresh) {
        games = client->GetGameList();
        for (size_t i = 0; i < games.size(); ++i) {
            if (games[i].id == ownGame) {
                selectedGame = static_cast<int>(i);
            }
        }
        SDL_Delay(kWaitMs);
    }
    return selectedGame != -1;
}
