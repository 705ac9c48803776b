// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/menu/MenuScreens.h"

#include <array>

#include "core/Language.h"
#include "view/ListWindow.h"
#include "view/ScreenState.h"

namespace {

// The table has one slot for every state value from 0 up to STATE_GAMEPAD; any value past it is
// out of range, and FindScreen gives null for it.
constexpr int kStateCount = STATE_GAMEPAD + 1;

// Text frames put their entries side by side on this line.
constexpr int kRowX = 100;
constexpr int kRowY = 120;
constexpr int kLobbyRowY = 60;

} // namespace

// The table is built once, on the first call, from the lambda below, and the state's value indexes
// it directly. The returned pointer points into that static table and stays valid for the rest of
// the program.
const CGameMenu::Screen* CGameMenu::FindScreen(EScreen screenState)
{
    // Unlisted states (15, play, quit) draw nothing and take no key.
    static const std::array<Screen, kStateCount> screens = [] {
        // The table is value-initialised, so every slot not assigned below has null draw and
        // activate pointers; FindScreen takes a null draw as the mark of an unlisted state.
        std::array<Screen, kStateCount> table{};
        // clang-format off
        table[STATE_MAIN_MENU] = {EMenuFrame::MENU, "QUBLO 2.0", 200, 350, EMenuBackdrop::TAXI,
                                  &CGameMenu::DrawMainMenu, &CGameMenu::ActivateMainMenu};
        // N_ marks a title for the translation catalogue in the gettext manner; the main menu's
        // title and the lobby's format are left unmarked.
        table[STATE_PAUSE] = {EMenuFrame::MENU, N_("QUBLO 2.0 | PAUSE"), 200, 350, EMenuBackdrop::GAME,
                              &CGameMenu::DrawPause, &CGameMenu::ActivatePause};
        // Help shows the frozen game behind it when opened from a game, and the taxi otherwise.
        table[STATE_HELP] = {EMenuFrame::TEXT, N_("Hilfe"), kRowX, kRowY, EMenuBackdrop::BY_MODE,
                             &CGameMenu::DrawHelp, &CGameMenu::ActivateHelp};
        // The two level lists start their entries at y 310, higher than the 350 of the other MENU
        // screens.
        table[STATE_LEVEL_SELECT] = {EMenuFrame::MENU, N_("QUBLO 2.0 | LEVELAUSWAHL"), 200, 310, EMenuBackdrop::TAXI,
                                     &CGameMenu::DrawLevelSelect, &CGameMenu::ActivateLevelSelect};
        table[STATE_MULTIPLAYER] = {EMenuFrame::MENU, N_("QUBLO 2.0 | MULTIPLAYER"), 200, 350, EMenuBackdrop::TAXI,
                                    &CGameMenu::DrawMultiplayer, &CGameMenu::ActivateMultiplayer};
        table[STATE_RACE_LEVELS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIEL ERSTELLEN - LEVELAUSWAHL"), 200, 310,
                                    EMenuBackdrop::TAXI, &CGameMenu::DrawRaceLevels,
                                    &CGameMenu::ActivateRaceLevels};
        table[STATE_INTERNET_SERVER] = {EMenuFrame::MENU, N_("QUBLO 2.0 | INTERNET SPIEL ERSTELLEN"), 200, 350,
                                        EMenuBackdrop::TAXI, &CGameMenu::DrawInternetServer,
                                        &CGameMenu::ActivateInternetServer};
        table[STATE_CREATE_OPTIONS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIEL ERSTELLEN - OPTIONEN"), 200, 350,
                                       EMenuBackdrop::TAXI, &CGameMenu::DrawCreateOptions,
                                       &CGameMenu::ActivateCreateOptions};
        table[STATE_PLAYER_SETTINGS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIELEREINSTELLUNGEN"), 200, 350,
                                        EMenuBackdrop::TAXI, &CGameMenu::DrawPlayerSettings,
                                        &CGameMenu::ActivatePlayerSettings};
        // Of the three result screens, only Mission erfolgreich keeps the frozen game behind; Game
        // Over and GESCHAFFT clear to the taxi.
        table[STATE_GAME_OVER] = {EMenuFrame::TEXT, N_("Game Over :("), kRowX, kRowY, EMenuBackdrop::TAXI,
                                  &CGameMenu::DrawGameOver, &CGameMenu::ActivateGameOver};
        table[STATE_LEVEL_COMPLETE] = {EMenuFrame::TEXT, N_("Mission erfolgreich!"), kRowX, kRowY, EMenuBackdrop::GAME,
                                       &CGameMenu::DrawLevelComplete, &CGameMenu::ActivateLevelComplete};
        table[STATE_ALL_LEVELS_DONE] = {EMenuFrame::TEXT, N_("GESCHAFFT!"), kRowX, kRowY, EMenuBackdrop::TAXI,
                                        &CGameMenu::DrawAllLevelsDone, &CGameMenu::ActivateAllLevelsDone};
        table[STATE_JOIN] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIEL BEITRETEN"), 200, 350, EMenuBackdrop::TAXI,
                             &CGameMenu::DrawJoin, &CGameMenu::ActivateJoin};
        table[STATE_PASSWORD] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIEL PASSWORT EINGEBEN"), 200, 350,
                                 EMenuBackdrop::TAXI, &CGameMenu::DrawPassword, &CGameMenu::ActivatePassword};
        // The lobby's title carries the game's name (LobbyTitle).
        table[STATE_LOBBY] = {EMenuFrame::LOBBY, "QUBLO 2.0 | %s", kRowX, kLobbyRowY, EMenuBackdrop::TAXI,
                              &CGameMenu::DrawLobby, &CGameMenu::ActivateLobby};
        // Statistics uses a MENU frame, so its entries run down from (100, 120), the same point as
        // the text frames' row.
        table[STATE_STATISTICS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | SPIELSTATISTIKEN"), 100, 120, EMenuBackdrop::GAME,
                                   &CGameMenu::DrawStatistics, &CGameMenu::ActivateStatistics};
        table[STATE_CREDITS] = {EMenuFrame::TEXT, N_("Credits"), kRowX, kRowY, EMenuBackdrop::TAXI,
                                &CGameMenu::DrawCredits, &CGameMenu::ActivateCredits};
        table[STATE_OPTIONS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | OPTIONEN"), 200, 350, EMenuBackdrop::BY_MODE,
                                &CGameMenu::DrawOptions, &CGameMenu::ActivateOptions};
        // The two control screens start their entries at (140, 340), left of the usual 200.
        table[STATE_CONTROLS] = {EMenuFrame::MENU, N_("QUBLO 2.0 | OPTIONEN - STEUERUNG"), 140, 340,
                                     EMenuBackdrop::BY_MODE, &CGameMenu::DrawControls,
                                     &CGameMenu::ActivateControls};
        table[STATE_GAMEPAD] = {EMenuFrame::MENU, N_("QUBLO 2.0 | OPTIONEN - GAMEPAD"), 140, 340, EMenuBackdrop::BY_MODE,
                                &CGameMenu::DrawGamepad, &CGameMenu::ActivateGamepad};
        // clang-format on
        return table;
    }();
    // For example, a state equal to kStateCount fails the range test, and a value below it whose
    // slot was never filled fails on the null draw.
    if (screenState < 0 || screenState >= kStateCount || screens[screenState].draw == nullptr) {
        return nullptr;
    }
    return &screens[screenState];
}

// The search is linear over eleven entries, with each state listed once, so their order does not
// matter; the pointer points into the static array. Every other state, including the main menu,
// pause and help, gets null.
const CGameMenu::BackEntry* CGameMenu::FindBackEntry(EScreen screenState)
{
    // The screens with a "Zurueck" (the lobby's first, the others' last) and no other
    // use for Escape; a text field or the lobby's chat line takes Escape before this.
    static constexpr BackEntry backs[] = {
        {STATE_MULTIPLAYER, EBackAt::LAST},     {STATE_RACE_LEVELS, EBackAt::LAST},
        {STATE_INTERNET_SERVER, EBackAt::LAST}, {STATE_CREATE_OPTIONS, EBackAt::LAST},
        {STATE_PLAYER_SETTINGS, EBackAt::LAST}, {STATE_JOIN, EBackAt::LAST},
        {STATE_PASSWORD, EBackAt::LAST},        {STATE_LOBBY, EBackAt::FIRST},
        {STATE_OPTIONS, EBackAt::LAST},         {STATE_CONTROLS, EBackAt::LAST},
        {STATE_GAMEPAD, EBackAt::LAST},
    };
    for (const BackEntry& back : backs) {
        if (back.state == screenState) {
            return &back;
        }
    }
    return nullptr;
}

// Gives how many entries a list window shows at once: eight for the main menu, the pause screen
// and the options, and kVisibleEntries for every other state.
int CGameMenu::VisibleEntries(EScreen screenState)
{
    // These lists are longer than the usual window and fit whole from their first entry down.
    constexpr int kWholeList = 8;
    const bool whole = screenState == STATE_MAIN_MENU || screenState == STATE_PAUSE || screenState == STATE_OPTIONS;
    return whole ? kWholeList : kVisibleEntries;
}

// Rules are tried in the listed order. For example, STATE_HELP in MODE_INTERRUPTED matches the
// INTERRUPTED rule and returns to STATE_IN_GAME with MODE_PLAYING and resetDim set; in any other
// mode, the NOT_INTERRUPTED rule sends it to STATE_MAIN_MENU with the mode unchanged.
const CGameMenu::EscapeRule* CGameMenu::FindEscapeRule(EScreen screenState, EScreenMode screenMode)
{
    // The first rule that matches applies; a state without a rule ignores Escape.
    static constexpr EscapeRule rules[] = {
        {STATE_MAIN_MENU, EModeTest::ANY, STATE_QUIT, std::nullopt, false},
        {STATE_PAUSE, EModeTest::ANY, STATE_IN_GAME, MODE_PLAYING, true},
        {STATE_HELP, EModeTest::INTERRUPTED, STATE_IN_GAME, MODE_PLAYING, true},
        {STATE_HELP, EModeTest::NOT_INTERRUPTED, STATE_MAIN_MENU, std::nullopt, false},
        {STATE_LEVEL_SELECT, EModeTest::ANY, STATE_MAIN_MENU, std::nullopt, false},
        {STATE_CREDITS, EModeTest::ANY, STATE_MAIN_MENU, std::nullopt, false},
    };
    for (const EscapeRule& rule : rules) {
        const bool interrupted = screenMode == MODE_INTERRUPTED;
        // ANY always passes; otherwise, whether the rule wants an interrupted mode must equal
        // whether the mode is interrupted. For NOT_INTERRUPTED in MODE_INTERRUPTED, false == true
        // fails, so the rule is passed over.
        const bool modeMatches =
            rule.modeTest == EModeTest::ANY || (rule.modeTest == EModeTest::INTERRUPTED) == interrupted;
        if (rule.state == screenState && modeMatches) {
            return &rule;
        }
    }
    return nullptr;
}
