// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu: every screen of the program except the running game. It keeps no screen
// variable of its own: the screen shown is the game's ScreenState, read and written
// through the pointer Attach hands it; everything else it asks of the game goes through
// IGameControl, and the race screens' state and network steps are CRaceSetup's. Each
// frame the main loop calls Draw, which draws the screen and rebuilds `entries`, then
// Update, which steps a race task that waits for the network, acts on the frame's
// key-down event against those entries and empties them again. While a race task
// waits, only Escape counts: it cancels the task and goes to the multiplayer menu.
//
// Screens are rows of a table (state -> frame, title, placement, backdrop, content,
// activation); their content and actions live in Menu*.cpp by screen family.
//
// The menu exists only while a menu is shown: the main loop releases it on the first
// game frame and creates it anew (with Attach) on the next menu frame.
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Sounds.h"
#include "body/PlayerState.h"
#include "core/Singleton.h"
#include "flow/RaceSetup.h"
#include "view/ChatInput.h"
#include "view/ScreenState.h"

class CClient;
class CTaxi;
union SDL_Event;
class IGameControl;

class CGameMenu : public TSingleton<CGameMenu> {
public:
    using FieldCallback = void (CGameMenu::*)();

    CGameMenu();
    ~CGameMenu() override;
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    void Attach(ScreenState* screen, IGameControl* game);
    void Draw();
    void Update();
    // A screen change: state and mode, highlight back to the first entry, dim box anew.
    void SetState(EScreen newState, EScreenMode newMode);
    // Makes textValues[index] editable until Return or Escape; callback may be null.
    // An index without a value starts nothing.
    void BeginTextField(FieldCallback callback, unsigned maxLength, int index);

    // Race screens. OnNameEntered, OnServerAddressEntered and OnMaxPlayersEntered end
    // their text fields;
    // JoinSelectedGame begins joining the chosen game (an empty password for none), the
    // lobby following once the server said yes; StartRace enters the race the server has started.
    void OnNameEntered();
    void OnServerAddressEntered();
    void OnMaxPlayersEntered();
    void JoinSelectedGame(const std::string& password);
    void StartRace();

    // The screens' shared state.
    int activeField = -1; // index into textValues being edited, -1 for none
    unsigned fieldMaxLength = 0;
    std::vector<std::string> textValues;
    FieldCallback fieldCallback = nullptr;
    int selected = 0;
    std::vector<std::string> entries;
    // Frames since the screen changed, up to 16: over a running game the picture of play
    // dims down during them.
    int dimFrames = 0;
    // 0.5..1, from the clock: the highlighted entry's gentle pulse.
    float pulse = 0.75f;
    // The help page shown; every screen change starts the help at its first page.
    int helpPage = 0;
    // On "Steuerung" and "Gamepad": the action waiting for its next key or pad input
    // (-1 for none), and the last binding's note (a swap, a refused key, the defaults).
    int captureAction = -1;
    std::string controlsNote;
    // The race screens' state: levels, address, the games listed, errors.
    CRaceSetup race;
    // The lobby's chat line being typed.
    CChatInput chat;

private:
    struct Screen;
    struct EscapeRule;
    struct BackEntry;

    ScreenState* screen = nullptr; // not owned: the game's
    IGameControl* game = nullptr;  // not owned

    static const Screen* FindScreen(EScreen state);
    static const EscapeRule* FindEscapeRule(EScreen state, EScreenMode mode);
    // Where Escape chooses the screen's own way back; null where it does not.
    static const BackEntry* FindBackEntry(EScreen state);
    // How many entries of the screen's list show at once.
    static int VisibleEntries(EScreen state);

    // Machinery (GameMenu.cpp, MenuDraw.cpp).
    EScreenMode ModeKept() const { return screen->mode; }
    void HandleKeys(int key);
    // The menu key the frame's pad press stands for on this screen, SDLK_UNKNOWN for none.
    int PadMenuKey() const;
    // Escape on a screen with its own way back: that entry, as Return would choose it.
    void ChooseBack(const BackEntry& back);
    // Up (-1) or Down (+1) in the entry list, wrapping round.
    void MoveSelection(int step);
    // A key-down event's key and modifiers (SDLMod) while a text field is edited.
    void HandleTextField(int key, int mod);
    void Activate();
    void EndGameToMainMenu();
    void Sound(ESound sound);
    void SetupMenuCamera();
    void DrawBackgroundTaxi();
    void DrawFrame(const Screen& screen, bool overGame);
    void DrawTitle(const char* title);
    // The kept picture of play, dimmed, under the dark panel with its green outline.
    void DrawDimBox();
    void DrawEntries(int x, int y, bool horizontal, int visible);

    // Each screen: Draw... draws its own content and appends its entries; Activate...
    // carries out the entry chosen with Return (always an index inside `entries`).
    // Main menu, pause, help, credits (MenuMain.cpp).
    void DrawMainMenu();
    void ActivateMainMenu(int entry);
    void DrawPause();
    void ActivatePause(int entry);
    void DrawHelp();
    void ActivateHelp(int entry);
    // One page on (step > 0) or back, wrapping round.
    void TurnHelpPage(int step);
    void DrawCredits();
    void ActivateCredits(int entry);
    // Options (MenuOptions.cpp).
    void DrawOptions();
    void ActivateOptions(int entry);
    // Left (-1) or Right (+1) on the options' highlighted row.
    void AdjustOption(int step);
    // The row's setting a step on or back, kept, applied and heard.
    void ChangeOption(int row, int step, bool wrap);
    // Back to the main menu or the pause menu, whichever opened the options (MenuMain.cpp).
    void LeaveOptions();
    // Level selection (MenuLevelSelect.cpp).
    void DrawLevelSelect();
    void ActivateLevelSelect(int entry);
    // Game over, level complete, all levels done (MenuEnd.cpp).
    void DrawGameOver();
    void ActivateGameOver(int entry);
    void DrawLevelComplete();
    void ActivateLevelComplete(int entry);
    void DrawAllLevelsDone();
    void ActivateAllLevelsDone(int entry);
    // Multiplayer menu (MenuMultiplayer.cpp).
    void DrawMultiplayer();
    void ActivateMultiplayer(int entry);
    // Race screens: player name, Internet server, joining, password (MenuMultiplayer.cpp).
    // The address field's message: an address that is no host or host:port, else none.
    void DrawAddressProblem();
    void DrawPlayerSettings();
    void ActivatePlayerSettings(int entry);
    void DrawInternetServer();
    void ActivateInternetServer(int entry);
    void DrawJoin();
    void ActivateJoin(int entry);
    void DrawPassword();
    void ActivatePassword(int entry);
    // Level choice, options and the creation sequence (MenuRace.cpp).
    void DrawRaceLevels();
    void ActivateRaceLevels(int entry);
    void DrawCreateOptions();
    void ActivateCreateOptions(int entry);
    // The race task that waits for the network, once a frame: the screen it leads to
    // when it ends (MenuRace.cpp).
    void StepRace();
    // Escape while it waits: the task ends, the multiplayer menu shows.
    void CancelRaceStep();
    // What it waits for, in the screens' message place: "Starte Server..." while a game is
    // made, "Verbinde..." while a server's answer is awaited.
    void DrawRaceStep();
    // Lobby and statistics (MenuLobby.cpp).
    void DrawLobby();
    void ActivateLobby(int entry);
    // The lobby's chat line takes the key first (MenuLobby.cpp); true when it did.
    bool HandleLobbyChatKey(const SDL_Event* event);
    void DrawStatistics();
    // The statistics' list of rounds, below `rankingLines` lines of the ranking.
    void DrawRoundResults(int rankingLines);
    void ActivateStatistics(int entry);
    // Out of a race (game, world, client, local server) to the multiplayer menu.
    void LeaveRaceToMultiplayer();
    // On the multiplayer menu: the last race ended on a level that could not be used.
    void DrawRaceLevelError();
    // On the multiplayer menu: the server went away, or its host ended the game.
    void DrawRaceEndNote();
    // The lobby's game is over before its race (connection lost, host gone): out to the
    // multiplayer menu, which says why. True when it left.
    bool LeaveEndedLobby(CClient* client);
    // On the pause screen of a race: the others race on.
    void DrawRacePauseNote();
    // On the main menu and after a level: the last save could not be written.
    void DrawSaveFailure(int x, int y);
    std::string LobbyTitle() const;
    // The client if one exists; the screens that only look never create one.
    CClient* ExistingClient() const;
    // Back to the join screen, its field holding the server address again.
    void LeaveToJoin();

    // Key bindings and gamepad (MenuControls.cpp). While captureAction is an action, the
    // next key (or pad input) is bound to it: HandleCapture takes the event first.
    void DrawControls();
    void ActivateControls(int entry);
    void DrawGamepad();
    void ActivateGamepad(int entry);
    bool HandleCapture(const SDL_Event* event);
    void DrawControlsNote(const char* help);
    void StoreInputSettings();
    // Back to the options, their entry highlighted.
    void LeaveControls();

    // Into play unless the level could not be loaded and the program is ending.
    void EnterLevel(bool loaded);

    // Level number of each level entry on the level selection, rebuilt with the entries.
    std::vector<int> levelChoices;
    // Level key (listing position) of each level entry on the race level choice.
    std::vector<uint8_t> raceChoices;
    PlayerState taxiRecord;
    std::unique_ptr<CTaxi> menuTaxi;
};
