// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The multiplayer menu and the screens that talk to a server before a game is chosen:
// the player name, the Internet server's address, joining a listed game and its password.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Language.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "save/ScoreStore.h"
#include "view/GameControl.h"
#include "view/ScreenState.h"
#include "view/ServerAddress.h"

namespace {

enum EMultiplayerEntry { MP_PLAYER, MP_LAN, MP_INTERNET, MP_JOIN, MP_BACK };
constexpr const char* kMultiplayerEntries[] = {N_("Spieler Einstellungen"), N_("LAN-Spiel erstellen"),
                                               N_("Internet Spiel erstellen"), N_("Spiel beitreten"), N_("Zurueck")};

enum EPasswordEntry { PASSWORD_FIELD, PASSWORD_JOIN, PASSWORD_BACK };
constexpr const char* kPasswordEntries[] = {N_("Passwort:"), N_("Weiter"), N_("Zurueck")};

constexpr unsigned kNameLength = sizeof(PlayerName{}.bytes);
constexpr unsigned kAddressLength = kMaxServerAddress; // host:port
// The wire carries ten characters: more would be cut off unseen and a wrong password
// that begins like the right one would be let in.
constexpr unsigned kPasswordLength = sizeof(Password{}.bytes);

constexpr int kFieldX = 310;
constexpr int kFieldY = 347;
constexpr int kFieldWidth = 200;
constexpr int kMessageX = 520;
constexpr int kMessageY = 352;

// The entry of a listed game: its name, "*" when it has a password, the player counts.
std::string GameEntryText(const GameInfo& info)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%c (%d/%d)", info.name.ToString().c_str(), info.hasPassword ? '*' : ' ',
                  info.playerCount, info.maxPlayers);
    return text;
}

} // namespace

CClient* CGameMenu::ExistingClient() const
{
    return game->ExistingClient();
}

void CGameMenu::LeaveToJoin()
{
    textValues.assign(1, race.serverAddress);
    SetState(STATE_JOIN, ModeKept());
}

void CGameMenu::DrawMultiplayer()
{
    DrawRaceLevelError();
    DrawRaceEndNote();
    for (const char* entry : kMultiplayerEntries) {
        entries.emplace_back(_(entry));
    }
}

void CGameMenu::ActivateMultiplayer(int entry)
{
    game->ForgetRaceLevelFailure(); // said once
    switch (entry) {
    case MP_PLAYER:
        textValues.assign(1, game->Scores().playerName);
        SetState(STATE_PLAYER_SETTINGS, ModeKept());
        break;
    case MP_LAN:
        race.BeginLan();
        SetState(STATE_RACE_LEVELS, ModeKept());
        break;
    case MP_INTERNET:
        race.BeginInternet();
        // The address of last time, ready to create the game on ("Spiel erstellen").
        textValues.assign(1, race.RememberedAddress());
        if (!textValues[0].empty()) {
            race.EnterAddress(textValues[0], false);
        }
        SetState(STATE_INTERNET_SERVER, ModeKept());
        break;
    case MP_JOIN:
        race.BeginJoin();
        // Return twice on the field connects to the address of last time.
        textValues.assign(1, race.RememberedAddress());
        SetState(STATE_JOIN, ModeKept());
        break;
    case MP_BACK: EndGameToMainMenu(); break;
    default: break;
    }
}

void CGameMenu::DrawPlayerSettings()
{
    entries.emplace_back(_("Spielername:"));
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::ActivatePlayerSettings(int entry)
{
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnNameEntered, kNameLength, 0);
    } else {
        SetState(STATE_MULTIPLAYER, ModeKept());
    }
}

void CGameMenu::OnNameEntered()
{
    if (activeField < 0 || static_cast<size_t>(activeField) >= textValues.size()) {
        return;
    }
    textValues[activeField] = race.SetPlayerName(textValues[activeField]);
}

void CGameMenu::DrawInternetServer()
{
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(100, 380, "%s", _("Bitte die IP des QUBLO-Servers eingeben."));
    CText::Get()->Print(100, 250, "%s", _("Mit Port: IP:Port, z.B. 127.0.0.1:23456"));
    entries.emplace_back(_("IP-Adresse:"));
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    DrawRaceStep();
    if (race.remoteServer) {
        entries.emplace_back(_("Spiel erstellen"));
    } else if (race.badAddress) {
        DrawAddressProblem();
    } else if (race.connectError) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", _("Fehler beim Verbinden!"));
    } else if (race.noServerLevels) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", _("Keine Levels auf dem Server!"));
    }
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::ActivateInternetServer(int entry)
{
    const int last = static_cast<int>(entries.size()) - 1;
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnServerAddressEntered, kAddressLength, 0);
    } else if (entry == last) {
        race.LeaveInternet();
        SetState(STATE_MULTIPLAYER, ModeKept());
    } else { // "Spiel erstellen": the server's levels to choose from
        race.BeginFetchServerLevels();
    }
}

void CGameMenu::OnServerAddressEntered()
{
    if (activeField < 0 || static_cast<size_t>(activeField) >= textValues.size()) {
        return;
    }
    // On the Internet screen the address is only kept: the game's creation connects.
    race.EnterAddress(textValues[activeField], screen->state == STATE_JOIN);
}

void CGameMenu::DrawJoin()
{
    entries.emplace_back(_("IP-Adresse:"));
    race.RefreshGames();
    const std::vector<GameInfo>& games = race.games;
    const bool waitingForList = race.WaitingForList();
    const bool connectionFailed = race.ConnectionFailed();
    // Joining a listed game waits for the server's answer too.
    if ((race.remoteServer && games.empty() && waitingForList && !connectionFailed) || race.Busy()) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(kMessageX, kMessageY, "%s", _("Verbinde..."));
    }
    for (size_t i = 0; i < games.size(); ++i) {
        entries.push_back(GameEntryText(games[i]));
        // The likely reason beside the game that refused.
        if (race.joinError && static_cast<int>(i) == race.selectedGame) {
            SetTextStyle(ETextStyle::SMALL_GREEN);
            CText::Get()->Print(kMessageX, 320 - 30 * static_cast<int>(i), "%s", race.joinRefusal);
        }
    }
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], false);
    if (race.Busy()) {
        // "Verbinde..." stands in the messages' place.
    } else if (race.badAddress) {
        DrawAddressProblem();
    } else if (connectionFailed) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", _("Fehler beim Verbinden!"));
    } else if (race.remoteServer && games.empty() && !waitingForList) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kMessageX, kMessageY, "%s", _("Keine Spiele auf dem Server!"));
    }
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::DrawAddressProblem()
{
    SetTextStyle(ETextStyle::FIELD_RED);
    CText::Get()->Print(kMessageX, kMessageY, "%s", _("Adresse ungueltig!"));
}

void CGameMenu::ActivateJoin(int entry)
{
    const int listed = static_cast<int>(entries.size()) - 2;
    if (entry == 0) {
        BeginTextField(&CGameMenu::OnServerAddressEntered, kAddressLength, 0);
    } else if (entry == listed + 1) {
        race.LeaveJoin();
        SetState(STATE_MULTIPLAYER, ModeKept());
    } else {
        race.selectedGame = entry - 1;
        const GameInfo* chosen = race.SelectedGame();
        if (chosen == nullptr) {
            return; // the list changed under the entries
        }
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
    race.BeginJoinSelected(password);
}

void CGameMenu::DrawPassword()
{
    DrawFieldDisplay(kFieldX, kFieldY, kFieldWidth, textValues.empty() ? std::string() : textValues[0], true);
    DrawRaceStep();
    for (const char* entry : kPasswordEntries) {
        entries.emplace_back(_(entry));
    }
}

void CGameMenu::ActivatePassword(int entry)
{
    switch (entry) {
    case PASSWORD_FIELD: BeginTextField(nullptr, kPasswordLength, 0); break;
    case PASSWORD_JOIN: JoinSelectedGame(textValues.empty() ? std::string() : textValues[0]); break;
    case PASSWORD_BACK: LeaveToJoin(); break;
    default: break;
    }
}
