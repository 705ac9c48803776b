// The menu: every screen of the program except the running game. It keeps no screen
// variable of its own: the screen shown is the game controller's screen state, read and
// written through `state` (with `mode` beside it). Each frame the main loop calls Draw,
// which draws the screen and rebuilds `entries`, then Update, which acts on the frame's
// key-down event against those entries and empties them again.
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

#include "core/Singleton.h"
#include "net/WireRecords.h"
#include "player/PlayerState.h"

class CClient;
class CGame;
class CServer;
class CTaxi;
class ScoreStore;

class CGameMenu : public TSingleton<CGameMenu> {
public:
    using FieldCallback = void (CGameMenu::*)();

    // The entries of a list that fit on screen: indexes first to end (exclusive).
    struct Window {
        int first = 0;
        int end = 0;
    };

    static constexpr int kVisibleEntries = 6;

    CGameMenu();
    ~CGameMenu() override;
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    void Attach(int* state, int* mode, CGame* game, ScoreStore* store);
    void Draw();
    void Update();
    // A screen change: both integers, highlight back to the first entry, dim box anew.
    void SetState(int newState, int newMode);
    // Makes textValues[index] editable until Return or Escape; callback may be null.
    // An index without a value starts nothing.
    void BeginTextField(FieldCallback callback, unsigned maxLength, int index);

    // At most six entries show; past the sixth the list scrolls so that the highlighted
    // entry is the last one shown. A highlight outside the list shows the nearest window.
    static Window VisibleWindow(int selected, int count);

    // Race screens. OnNameEntered and OnServerAddressEntered end their text fields;
    // JoinSelectedGame joins games[selectedGame] (an empty password for none) and blocks
    // until the server answered; StartRace enters the race the server has started.
    void OnNameEntered();
    void OnServerAddressEntered();
    void JoinSelectedGame(const std::string& password);
    void StartRace();

    // The screens' shared state.
    int activeField = -1; // index into textValues being edited, -1 for none
    unsigned fieldMaxLength = 0;
    std::vector<std::string> textValues;
    FieldCallback fieldCallback = nullptr;
    int* state = nullptr;
    int* mode = nullptr;
    CGame* game = nullptr;
    ScoreStore* store = nullptr;
    int selected = 0;
    std::vector<std::string> entries;
    int dimFrames = 0;
    float pulse = 0.75f;

    // Race screens' state. The client and the local server belong to the game controller;
    // `server` only remembers the one the creation sequence started.
    bool remoteServer = false; // a server address has been entered
    std::string serverAddress;
    bool connectError = false;
    bool joinError = false;
    float connectTime = 0.0f; // SDL ticks (ms) of the last connection from the join screen
    CServer* server = nullptr;
    std::vector<GameInfo> games;     // copy of the client's game list
    std::vector<uint8_t> raceLevels; // level keys of the new game, in the order chosen
    // An Internet game's levels are the server's: its list, taken when "Spiel erstellen"
    // connects, and whether it listed none (or not in time).
    std::vector<LevelEntry> serverLevels;
    bool noServerLevels = false;
    int selectedGame = 0; // index in games; checked at every use

private:
    struct Screen;
    struct EscapeRule;

    static const Screen* FindScreen(int screenState);
    static const EscapeRule* FindEscapeRule(int screenState, int screenMode);

    // Machinery (GameMenu.cpp, MenuDraw.cpp).
    int ModeKept() const { return *mode; }
    void HandleKeys(int key);
    void HandleTextField(int key);
    void Activate();
    void EndGameToMainMenu();
    void ClearLevel();
    void SetupMenuCamera();
    void DrawBackgroundTaxi();
    void DrawFrame(const Screen& screen, bool overGame);
    void DrawTitle(const char* title);
    void DrawDimBox();
    void DrawEntries(int x, int y, bool horizontal);

    // Each screen: Draw... draws its own content and appends its entries; Activate...
    // carries out the entry chosen with Return (always an index inside `entries`).
    // Main menu, pause, help, credits (MenuMain.cpp).
    void DrawMainMenu();
    void ActivateMainMenu(int entry);
    void DrawPause();
    void ActivatePause(int entry);
    void DrawHelp();
    void ActivateHelp(int entry);
    void DrawCredits();
    void ActivateCredits(int entry);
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
    void DrawPlayerSettings();
    void ActivatePlayerSettings(int entry);
    void DrawInternetServer();
    void ActivateInternetServer(int entry);
    void DrawJoin();
    void ActivateJoin(int entry);
    void DrawPassword();
    void ActivatePassword(int entry);
    // Level choice, options and the blocking creation sequence (MenuRace.cpp).
    void DrawRaceLevels();
    void ActivateRaceLevels(int entry);
    void DrawCreateOptions();
    void ActivateCreateOptions(int entry);
    bool CreateRaceGame();
    // Connects to serverAddress and takes its level list; blocks a few seconds at most.
    bool FetchServerLevels();
    void StopLocalServer();
    // Lobby and statistics (MenuLobby.cpp).
    void DrawLobby();
    void ActivateLobby(int entry);
    void DrawStatistics();
    void ActivateStatistics(int entry);
    // Out of a race (game, world, client, local server) to the multiplayer menu.
    void LeaveRaceToMultiplayer();
    // On the multiplayer menu: the last race ended on a level that could not be used.
    void DrawRaceLevelError();
    std::string LobbyTitle() const;
    // games[selectedGame], or null when the index lies outside the list.
    const GameInfo* SelectedGame() const;
    // The client if one exists; the screens that only look never create one.
    CClient* ExistingClient() const;
    // Back to the join screen, its field holding the server address again.
    void LeaveToJoin();

    // A single-player world with a fresh round; a level is loaded next.
    void StartSinglePlayerWorld();
    // Into play unless the level could not be loaded and the program is ending.
    void EnterLevel(bool loaded);

    // Level number of each level entry on the level selection, rebuilt with the entries.
    std::vector<int> levelChoices;
    // Level key (listing position) of each level entry on the race level choice.
    std::vector<uint8_t> raceChoices;
    PlayerState taxiRecord;
    std::unique_ptr<CTaxi> menuTaxi;
};
