// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a race game: the choice of race levels (the local folder's for a LAN game, the
// Internet server's own list otherwise), the game's options, and the sequence that
// starts the local server (or reaches the remote one), logs in, creates the game and
// finds it in the server's list (CRaceSetup), stepped once a frame while the screen
// says what it waits for.
#include <iterator>
#include <string>
#include <vector>

#include "core/Language.h"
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

void CGameMenu::StepRace()
{
    const CRaceSetup::ETask running = race.Task();
    const CRaceSetup::EOutcome outcome = race.Step();
    if (outcome == CRaceSetup::EOutcome::PENDING) {
        return;
    }
    const bool done = outcome == CRaceSetup::EOutcome::DONE;
    switch (running) {
    // A failure leaves the address to be entered again, with the reason beside it.
    case CRaceSetup::ETask::FETCH_LEVELS:
        if (done) {
            SetState(STATE_RACE_LEVELS, ModeKept());
        }
        break;
    case CRaceSetup::ETask::CREATE_GAME:
        if (done) {
            SetState(STATE_LOBBY, ModeKept());
        }
        break;
    case CRaceSetup::ETask::JOIN_GAME:
        if (done) {
            SetState(STATE_LOBBY, ModeKept());
        } else {
            // The field shows the address again, never a typed password.
            LeaveToJoin();
        }
        break;
    case CRaceSetup::ETask::NONE: break;
    }
}

void CGameMenu::CancelRaceStep()
{
    Sound(SOUND_MENU_BACK);
    race.Cancel();
    SetState(STATE_MULTIPLAYER, ModeKept());
}

void CGameMenu::DrawRaceStep()
{
    if (!race.Busy()) {
        return;
    }
    if (race.Task() == CRaceSetup::ETask::CREATE_GAME) {
        SetTextStyle(ETextStyle::SMALL_BRIGHT_GREEN);
        CText::Get()->Print(520, 352, "%s", _("Starte Server..."));
    } else {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(520, 352, "%s", _("Verbinde..."));
    }
}

void CGameMenu::DrawCreateOptions()
{
    DrawRaceStep();
    if (race.connectError && !race.Busy()) {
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
        textValues.resize(std::size(kOptionFields));
        race.BeginCreateGame(textValues[OPTIONS_NAME], textValues[OPTIONS_PLAYERS], textValues[OPTIONS_PASSWORD]);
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
