// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a race game: the choice of race levels (the local folder's for a LAN game, the
// Internet server's own list otherwise), the game's options, and the blocking sequence
// that starts the local server (or reaches the remote one), logs in, creates the game and
// finds it in the server's list (CRaceSetup). Its messages are drawn at once: nothing
// else is drawn until the sequence ends.
#include <iterator>
#include <string>
#include <vector>

#include "core/Language.h"
#include "render/Draw2D.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/GameControl.h"
#include "view/ScreenState.h"

namespace {

enum EOptionsEntry { OPTIONS_NAME, OPTIONS_PLAYERS, OPTIONS_PASSWORD, OPTIONS_CREATE, OPTIONS_BACK };
constexpr const char* kOptionsEntries[] = {N_("Spielname:"), N_("Max. Spieler:"), N_("Passwort:"), N_("Weiter"),
                                           N_("Zurueck")};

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

// A message drawn at once, for a sequence that blocks the main loop.
void ShowAtOnce(ETextStyle style, const char* text)
{
    Begin2D();
    SetTextStyle(style);
    CText::Get()->Print(520, 352, "%s", text);
    End2D();
    CFramework::Get()->SwapBuffers();
}

} // namespace

void CGameMenu::DrawRaceLevels()
{
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(200, 360, "%s", _("Verfuegbare Levels:"));
    CText::Get()->Print(400, 360, "%s", _("Ausgewaehlte Levels:"));
    raceChoices.clear();
    const std::vector<uint8_t>& raceLevels = race.raceLevels;
    for (const CRaceSetup::Level& level : race.OfferedLevels()) {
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
    entries.emplace_back(_("Weiter"));
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::ActivateRaceLevels(int entry)
{
    const int count = static_cast<int>(entries.size());
    if (entry == count - 1) {
        race.LeaveLevelChoice();
        SetState(STATE_MULTIPLAYER, MODE_NONE);
    } else if (entry == count - 2) {
        if (race.raceLevels.empty()) {
            return;
        }
        textValues = {_("testspiel"), race.RememberedMaxPlayers(), ""};
        race.connectError = false;
        SetState(STATE_CREATE_OPTIONS, MODE_NONE);
    } else if (static_cast<size_t>(entry) < raceChoices.size()) {
        // The key the server knows the level by, even when one before it is hidden here.
        race.ChooseLevel(raceChoices[entry]);
    }
}

// A failure leaves the address to be entered again, with the reason beside it.
bool CGameMenu::FetchServerLevels()
{
    ShowAtOnce(ETextStyle::FIELD_BRIGHT_GREEN, _("Verbinde..."));
    return race.FetchServerLevels();
}

void CGameMenu::DrawCreateOptions()
{
    if (race.connectError) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(520, 352, "%s", _("Fehler beim Beitreten!"));
    }
    for (size_t i = 0; i < std::size(kOptionFields); ++i) {
        const OptionField& field = kOptionFields[i];
        DrawFieldDisplay(field.x, field.y, field.width, i < textValues.size() ? textValues[i] : std::string(),
                         field.masked);
    }
    for (const char* entry : kOptionsEntries) {
        entries.emplace_back(_(entry));
    }
}

void CGameMenu::ActivateCreateOptions(int entry)
{
    race.StopLocalServer();
    switch (entry) {
    case OPTIONS_NAME:
    case OPTIONS_PASSWORD: BeginTextField(nullptr, kOptionFields[entry].maxLength, entry); break;
    case OPTIONS_PLAYERS: BeginTextField(&CGameMenu::OnMaxPlayersEntered, kOptionFields[entry].maxLength, entry); break;
    case OPTIONS_CREATE:
        if (CreateRaceGame()) {
            SetState(STATE_LOBBY, ModeKept());
        }
        break;
    case OPTIONS_BACK: SetState(STATE_RACE_LEVELS, ModeKept()); break;
    default: break;
    }
}

void CGameMenu::OnMaxPlayersEntered()
{
    if (activeField == OPTIONS_PLAYERS && static_cast<size_t>(activeField) < textValues.size()) {
        race.RememberMaxPlayers(textValues[activeField]);
    }
}

// Blocks the main loop: every wait is a bounded number of 100 ms delays.
bool CGameMenu::CreateRaceGame()
{
    // Shown at once: nothing else is drawn until the sequence ends.
    ShowAtOnce(ETextStyle::SMALL_BRIGHT_GREEN, _("Starte Server..."));
    textValues.resize(std::size(kOptionFields));
    return race.CreateGame(textValues[OPTIONS_NAME], textValues[OPTIONS_PLAYERS], textValues[OPTIONS_PASSWORD]);
}
