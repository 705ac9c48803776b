// The multiplayer menu and the screens that talk to a server before a game is chosen:
// the player name, the Internet server's address, joining a listed game and its password.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/GameState.h"
#include "menu/GameMenu.h"
#include "menu/MenuScreens.h"
#include "net/client/Client.h"
#include "save/ScoreStore.h"

namespace {

// The order matches kMultiplayerEntries, which DrawMultiplayer copies into entries, so an
// activated index maps straight onto these values.
enum EMultiplayerEntry { MP_PLAYER, MP_LAN, MP_INTERNET, MP_JOIN, MP_BACK };
constexpr const char* kMultiplayerEntries[] = {"Spieler Einstellungen", "LAN-Spiel erstellen",
                                               "Internet Spiel erstellen", "Spiel beitreten", "Zurueck"};

// The password screen follows the same ordering rule: the field is entry 0, Weiter entry 1 and
// Zurueck entry 2.
enum EPasswordEntry { PASSWORD_FIELD, PASSWORD_JOIN, PASSWORD_BACK };
constexpr const char* kPasswordEntries[] = {"Passwort:", "Weiter", "Zurueck"};

// The name field may hold as many characters as the fixed wire name has bytes.
constexpr unsigned kNameLength = sizeof(PlayerName{}.bytes);
constexpr unsigned kAddressLength = 15;
// The wire carries ten characters: more would be cut off unseen and a wrong password
// that begins like the right one would be let in.
constexpr unsigned kPasswordLength = sizeof(Password{}.bytes);

// After connecting, "Verbinde..." stands this long before an empty list counts as empty.
constexpr uint32_t kListWaitMs = 5000;

constexpr int kFieldX = 310;
constexpr int kFieldY = 347;
constexpr int kFieldWidth = 200;
constexpr int kMessageX = 520;
constexpr int kMessageY = 352;

std::vector<GameInfo> CopyGameList(CClient& client)
{
    return client.GetGameList();
}

// The entry of a listed game: its name, "*" when it has a password, the player counts.
std::string GameEntryText(const GameInfo& info)
{
    // snprintf stops at 63 characters plus the terminator, so a long game name only shortens the
    // entry.
    char text[64];
    std::snprintf(text, sizeof text, "%s%c (%d/%d)", info.name.ToString().c_str(), info.hasPassword ? '*' : ' ',
                  info.playerCount, info.maxPlayers);
    return text;
}

} // namespace

// The index is checked at every use because games is replaced each join-screen frame and may
// shrink under a stored index.
const GameInfo* CGameMenu::SelectedGame() const
{
    if (selectedGame < 0 || static_cast<size_t>(selectedGame) >= games.size()) {
        return nullptr;
    }
    return &games[selectedGame];
}

// Only reads the controller's pointer, so it yields null when no client exists.
CClient* CGameMenu::ExistingClient() const
{
    return game->client.get();
}

void CGameMenu::LeaveToJoin()
{
    // The field is reset to the remembered address, dropping any typed password, before the join
    // screen shows again.
    textValues.assign(1, serverAddress);
    SetState(STATE_JOIN, ModeKept());
}

void CGameMenu::DrawMultiplayer()
{
    DrawRaceLevelError();
    // assign replaces entries with the five fixed entries, in EMultiplayerEntry order.
    entries.assign(std::begin(kMultiplayerEntries), std::end(kMultiplayerEntries));
}

void CGameMenu::ActivateMultiplayer(int entry)
{
    game->raceLevelFailed = false; // said once
    switch (entry) {
    case MP_PLAYER:
        // The field starts with the stored name; OnNameEntered writes the edit back.
        textValues.assign(1, store->playerName);
        SetState(STATE_PLAYER_SETTINGS, ModeKept());
        break;
    case MP_LAN:
        raceLevels.clear();
        // With remoteServer false, the race level screen lists the local folder's levels.
        remoteServer = false;
        SetState(STATE_RACE_LEVELS, ModeKept());
        break;
    case MP_INTERNET:
        raceLevels.clear();
        textValues.assign(1, "");
        games.clear();
        // Starts with an empty address field, no listed games and no leftover "no levels" message.
        noServerLevels = false;
        SetState(STATE_INTERNET_SERVER, ModeKept());
        break;
    case MP_JOIN:
        textValues.assign(1, "");
        games.clear();
        SetState(STATE_JOIN, ModeKept());
        break;
    case MP_BACK:
        ClearLevel();
        SetState(STATE_MAIN_MENU, MODE_NONE);
        break;
    default: break;
    }
}

void CGameMenu::DrawPlayerSettings()
{
    // Entry 0 edits the name and entry 1 goes back; ActivatePlayerSettings relies on this order.
    entries.emplace_back("Spielername:");
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    entries.emplace_back("Zurueck");
}

void CGameMenu::ActivatePlayerSettings(int entry)
{
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnNameEntered, kNameLength, 0);
    } else {
        SetState(STATE_MULTIPLAYER, ModeKept());
    }
}

// Upper-cases the field in place, so the shown text matches what is stored. The guard covers a
// call with no active field.
void CGameMenu::OnNameEntered()
{
    if (activeField < 0 || static_cast<size_t>(activeField) >= textValues.size()) {
        return;
    }
    std::string& name = textValues[activeField];
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    store->playerName = name;
}

void CGameMenu::DrawInternetServer()
{
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(100, 380, "%s", "Bitte die IP des QUBLO-Servers eingeben.");
    entries.emplace_back("IP-Adresse:");
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    // The create entry appears only once an address has been entered, so Zurueck is entry 1 or
    // entry 2.
    if (remoteServer) {
        entries.emplace_back("Spiel erstellen");
    } else if (connectError) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", "Fehler beim Verbinden!");
    } else if (noServerLevels) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", "Keine Levels auf dem Server!");
    }
    entries.emplace_back("Zurueck");
}

void CGameMenu::ActivateInternetServer(int entry)
{
    // Zurueck is always the last entry; anything between it and the field is "Spiel erstellen".
    const int last = static_cast<int>(entries.size()) - 1;
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnServerAddressEntered, kAddressLength, 0);
    } else if (entry == last) {
        remoteServer = false;
        SetState(STATE_MULTIPLAYER, ModeKept());
    } else if (FetchServerLevels()) { // "Spiel erstellen": the server's levels to choose from
        SetState(STATE_RACE_LEVELS, ModeKept());
    }
}

void CGameMenu::OnServerAddressEntered()
{
    if (activeField < 0 || static_cast<size_t>(activeField) >= textValues.size()) {
        return;
    }
    serverAddress = textValues[activeField];
    games.clear();
    remoteServer = true;
    noServerLevels = false;
    // On the Internet screen the address is only kept: the game's creation connects.
    if (*state != STATE_JOIN) {
        return;
    }
    game->DeleteClient();
    if (game->GetClient()->Connect(serverAddress.c_str(), game->racePort)) {
        connectError = false;
        // Starts the window in which an empty game list still shows "Verbinde...".
        connectTime = static_cast<float>(SDL_GetTicks());
    } else {
        connectError = true;
        game->DeleteClient();
    }
}

void CGameMenu::DrawJoin()
{
    entries.emplace_back("IP-Adresse:");
    CClient* client = ExistingClient();
    if (remoteServer && client != nullptr) {
        // The list is refreshed from the client every frame while a remote server is set.
        games = CopyGameList(*client);
    }
    const float now = static_cast<float>(SDL_GetTicks());
    // Example: connected at 10000 ms, the screen waits until 15000 ms before an empty list counts
    // as "Keine Spiele".
    const bool waitingForList = now < connectTime + kListWaitMs;
    // A server that went away answers nothing more: say so instead of waiting.
    const bool connectionFailed = connectError || (remoteServer && client != nullptr && !client->IsConnected());
    if (remoteServer && games.empty() && waitingForList && !connectionFailed) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(kMessageX, kMessageY, "%s", "Verbinde...");
    }
    // Game i becomes entry i + 1, after the address field. On a failed join, the error is printed
    // beside every listed row, 30 apart.
    for (size_t i = 0; i < games.size(); ++i) {
        entries.push_back(GameEntryText(games[i]));
        if (joinError) {
            SetTextStyle(ETextStyle::SMALL_GREEN);
            CText::Get()->Print(kMessageX, 320 - 30 * static_cast<int>(i), "%s", "Fehler beim Beitreten!");
        }
    }
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    if (connectionFailed) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", "Fehler beim Verbinden!");
    } else if (remoteServer && games.empty() && !waitingForList) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", "Keine Spiele auf dem Server!");
    }
    entries.emplace_back("Zurueck");
}

void CGameMenu::ActivateJoin(int entry)
{
    // Entries are the field, the games, then Zurueck. With 3 games there are 5 entries, listed is
    // 3 and Zurueck is entry 4.
    const int listed = static_cast<int>(entries.size()) - 2;
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnServerAddressEntered, kAddressLength, 0);
    } else if (entry == listed + 1) {
        game->DeleteClient();
        remoteServer = false;
        SetState(STATE_MULTIPLAYER, ModeKept());
    } else {
        // entry - 1 removes the address field's slot; SelectedGame rechecks it against the current
        // list.
        selectedGame = entry - 1;
        const GameInfo* chosen = SelectedGame();
        if (chosen == nullptr) {
            return; // the list changed under the entries
        }
        // A game without a password is joined at once; otherwise the password screen opens with an
        // empty field.
        if (chosen->hasPassword == 0) {
            JoinSelectedGame("");
        } else {
            textValues.assign(1, "");
            SetState(STATE_PASSWORD, ModeKept());
        }
    }
}

void CGameMenu::JoinSelectedGame(const std::string& password)
{
    // Success is read from IsInGame right after JoinGame returns; any failure sets joinError and
    // returns to the join screen.
    joinError = false;
    CClient* client = ExistingClient();
    const GameInfo* chosen = SelectedGame();
    if (client != nullptr && chosen != nullptr) {
        client->JoinGame(chosen->id, password);
    }
    if (client == nullptr || chosen == nullptr || !client->IsInGame()) {
        joinError = true;
        // The field shows the address again, never a typed password.
        LeaveToJoin();
        return;
    }
    SetState(STATE_LOBBY, ModeKept());
}

void CGameMenu::DrawPassword()
{
    // The last argument true masks the typed password on screen.
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], true);
    entries.assign(std::begin(kPasswordEntries), std::end(kPasswordEntries));
}

void CGameMenu::ActivatePassword(int entry)
{
    switch (entry) {
    // No callback: the typed text stays in textValues[0] until Weiter passes it to
    // JoinSelectedGame.
    case PASSWORD_FIELD: BeginTextField(nullptr, kPasswordLength, 0); break;
    case PASSWORD_JOIN: JoinSelectedGame(textValues.empty() ? std::string() : textValues[0]); break;
    case PASSWORD_BACK: LeaveToJoin(); break;
    default: break;
    }
}
