// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main menu, the pause menu, the help pages and the credits.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/Language.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/GameControl.h"
#include "view/HelpPages.h"
#include "view/ScreenState.h"

namespace {

// "Optionen" stands before the last entry, so every other keeps its place.
enum EMainEntry { MAIN_START, MAIN_LEVELS, MAIN_MULTIPLAYER, MAIN_HELP, MAIN_CREDITS, MAIN_OPTIONS, MAIN_QUIT };
constexpr const char* kMainEntries[] = {N_("Start"),   N_("Level laden"), N_("Multiplayer"),     N_("Hilfe"),
                                        N_("Credits"), N_("Optionen"),    N_("Programm beenden")};

enum EPauseEntry { PAUSE_RESUME, PAUSE_RESTART, PAUSE_MAIN_MENU, PAUSE_OPTIONS, PAUSE_QUIT };
constexpr const char* kPauseEntries[] = {N_("Weiter"), N_("Level neu starten"), N_("Zum Hauptmenu"), N_("Optionen"),
                                         N_("Programm beenden")};

// The pause entries shown, in order: a race has no level to start again.
std::vector<EPauseEntry> PauseEntries(bool canRestart)
{
    std::vector<EPauseEntry> shown = {PAUSE_RESUME, PAUSE_RESTART, PAUSE_MAIN_MENU, PAUSE_OPTIONS, PAUSE_QUIT};
    if (!canRestart) {
        std::erase(shown, PAUSE_RESTART);
    }
    return shown;
}

// Below the main menu's entries.
constexpr int kSaveFailureX = 100;
constexpr int kSaveFailureY = 100;

// The team by its roles.
constexpr TextLine kCreditLines[] = {
    {100, 350, N_("QUBLO 2.0 - ein Spiel des QUBLO-Teams")},
    {100, 330, N_("3D-Flugspiel in C++20 mit SDL 1.2, OpenGL, GLUT und SDL_net")},
    {100, 310, N_("PROGRAMMIERUNG:")},
    {120, 290, N_("Levelwelt, Kollisionen und Kamera: Level-Entwicklung")},
    {120, 270, N_("Taxi, Grafik, Texte und Partikel: Grafik-Entwicklung")},
    {120, 250, N_("Spielablauf, Steuerung und Anzeige: Spiel-Entwicklung")},
    {120, 230, N_("Menues und Bildschirme: Menue-Entwicklung")},
    {120, 210, N_("Server, Client und Protokoll: Netzwerk-Entwicklung")},
    {100, 190, N_("MODELLING:")},
    {120, 170, N_("Modelle, Texturen, Schrift und Levels: Daten-Entwicklung")},
};

} // namespace

void CGameMenu::DrawMainMenu()
{
    DrawSaveFailure(kSaveFailureX, kSaveFailureY);
    for (const char* entry : kMainEntries) {
        entries.emplace_back(_(entry));
    }
}

void CGameMenu::DrawSaveFailure(int x, int y)
{
    if (game->LastSaveFailed()) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(x, y, "%s", _("Spielstand konnte nicht gespeichert werden!"));
    }
}

void CGameMenu::ActivateMainMenu(int entry)
{
    switch (entry) {
    case MAIN_START:
        // Every way back to this menu set the level number to 0: this starts at level 1.
        EnterLevel(game->StartNextLevel());
        break;
    case MAIN_LEVELS: SetState(STATE_LEVEL_SELECT, ModeKept()); break;
    case MAIN_MULTIPLAYER: SetState(STATE_MULTIPLAYER, ModeKept()); break;
    case MAIN_OPTIONS: SetState(STATE_OPTIONS, ModeKept()); break;
    case MAIN_HELP: SetState(STATE_HELP, ModeKept()); break;
    case MAIN_CREDITS: SetState(STATE_CREDITS, ModeKept()); break;
    case MAIN_QUIT: SetState(STATE_QUIT, ModeKept()); break;
    default: break;
    }
}

void CGameMenu::LeaveOptions()
{
    if (screen->mode == MODE_NONE) {
        SetState(STATE_MAIN_MENU, MODE_NONE);
        selected = MAIN_OPTIONS;
        return;
    }
    SetState(STATE_PAUSE, ModeKept());
    const std::vector<EPauseEntry> shown = PauseEntries(game->CanRestartLevel());
    selected = static_cast<int>(std::find(shown.begin(), shown.end(), PAUSE_OPTIONS) - shown.begin());
}

void CGameMenu::DrawPause()
{
    DrawRacePauseNote();
    for (const EPauseEntry shown : PauseEntries(game->CanRestartLevel())) {
        entries.emplace_back(_(kPauseEntries[shown]));
    }
}

// Only the own picture stands still in a race.
void CGameMenu::DrawRacePauseNote()
{
    if (game->InRace()) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(200, 380, "%s", _("Das Rennen laeuft weiter!"));
    }
}

void CGameMenu::ActivatePause(int entry)
{
    const std::vector<EPauseEntry> shown = PauseEntries(game->CanRestartLevel());
    if (entry < 0 || static_cast<size_t>(entry) >= shown.size()) {
        return;
    }
    switch (shown[static_cast<size_t>(entry)]) {
    case PAUSE_RESUME: SetState(STATE_IN_GAME, MODE_PLAYING); return;
    case PAUSE_RESTART:
        // A fresh round on the same level; the attempt given up stores no score.
        EnterLevel(game->RestartLevel());
        return;
    case PAUSE_OPTIONS: SetState(STATE_OPTIONS, ModeKept()); return;
    case PAUSE_MAIN_MENU: SetState(STATE_MAIN_MENU, MODE_NONE); break;
    case PAUSE_QUIT: SetState(STATE_QUIT, ModeKept()); break;
    default: return;
    }
    // Leaving the level early: progress is saved, the level's score is not counted.
    game->Save(false);
    game->EndToMainMenu();
}

namespace {

enum EHelpEntry { HELP_BACK, HELP_NEXT_PAGE };

} // namespace

void CGameMenu::DrawHelp()
{
    const std::span<const HelpLine> lines = helppages::Page(helpPage);
    for (size_t row = 0; row < lines.size(); ++row) {
        CText::Get()->Print(helppages::LineX(lines[row]), helppages::LineY(static_cast<int>(row)), "%s",
                            _(lines[row].text));
    }
    if (helpPage == 0) {
        const std::vector<std::string> keys = helppages::KeyLines(CFramework::Get()->Keys());
        for (size_t row = 0; row < keys.size(); ++row) {
            CText::Get()->Print(helppages::kBodyX, helppages::LineY(static_cast<int>(lines.size() + row)), "%s",
                                keys[row].c_str());
        }
    }
    // On the title's line, at its right end: where the reader is among the pages.
    const std::string indicator = helppages::Indicator(helpPage);
    SetTextStyle(ETextStyle::SMALL_GREEN);
    CText::Get()->Print(helppages::kRightEdge - helppages::kCharWidth * static_cast<int>(indicator.size()), 410, "%s",
                        indicator.c_str());
    SetTextStyle(ETextStyle::SMALL_WHITE);
    entries.emplace_back(_("Zurueck"));
    entries.emplace_back(helppages::Next(helpPage) == 0 ? _("Von vorn") : _("Weiter"));
}

void CGameMenu::ActivateHelp(int entry)
{
    if (entry == HELP_NEXT_PAGE) {
        TurnHelpPage(+1);
    } else if (screen->mode != MODE_NONE) {
        SetState(STATE_IN_GAME, ModeKept());
    } else {
        SetState(STATE_MAIN_MENU, MODE_NONE);
    }
}

void CGameMenu::TurnHelpPage(int step)
{
    helpPage = step < 0 ? helppages::Previous(helpPage) : helppages::Next(helpPage);
}

void CGameMenu::DrawCredits()
{
    PrintLines(kCreditLines);
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::ActivateCredits(int /*entry*/)
{
    SetState(STATE_MAIN_MENU, ModeKept());
}
