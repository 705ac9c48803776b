// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race screens' state and the steps behind them: the levels offered for a new game (the local folder's for a LAN
// game, the Internet server's own list otherwise) and those chosen, the server's address, creating a game (the local
// server started or the remote one reached, logged in, the game created and found in the list), joining a listed game,
// and the ways back out. The menus draw and read the state; the client and the local server are the game's, reached
// through IGameControl. Window-free.
//
//     CRaceSetup race;
//     race.Attach(&game);
//     race.BeginLan();
//     race.ChooseLevel(0);
//     race.BeginCreateGame("RENNEN", "4", "");
//     // once a menu frame:
//     if (race.Step() == CRaceSetup::EOutcome::DONE) {
//         // in the lobby of games[selectedGame]
//     }
//
// Nothing here waits for the network: a task that needs an answer is begun, then stepped
// once a menu frame until it is done or has failed, each of its steps a few seconds at
// most; a client that has lost its server is not waited for. Cancel ends a task at any
// step, so the window keeps drawing and the player can always get out.
// Threading: main thread only (it resolves addresses through SDL_net).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/WireRecords.h"
#include "view/RaceSettings.h"

class CClient;
class CServer;
class IGameControl;

class CRaceSetup {
public:
    // A level to choose: the name shown (a local file's title with the file name beside
    // it, "Sprint (race1.txt)"), its file name and the key the server knows it by.
    struct Level {
        std::string name;
        uint8_t key = 0;
        std::string file;
    };

    // After connecting, "Verbinde..." stands this long before an empty list counts as empty.
    static constexpr uint32_t kListWaitMs = 5000;

    // Binds the set-up to the game and reads the remembered values from the player's folder.
    void Attach(IGameControl* owner);

    // The multiplayer menu's ways in: a LAN game, an Internet game, joining.
    void BeginLan();
    void BeginInternet();
    void BeginJoin();
    // The player name as typed, upper-cased, into the scores; returns it as stored.
    std::string SetPlayerName(const std::string& typed);

    // An address typed on the Internet screen is kept for the game's creation; on the
    // join screen (connect) it is connected at once and the list of games follows. It is
    // "host" or "host:port" (without a port the game's race port); one that is neither sets
    // badAddress and connects nothing. A good one is remembered for the next time.
    void EnterAddress(const std::string& address, bool connect);
    // The address entered last, in this run or an earlier one; empty for none.
    const std::string& RememberedAddress() const { return settings.Address(); }
    // "Max. Spieler" as last typed (a new game starts with it), and its remembering.
    const std::string& RememberedMaxPlayers() const { return settings.MaxPlayers(); }
    void RememberMaxPlayers(const std::string& typed) { settings.RememberMaxPlayers(typed); }
    // Connects to the Internet server and takes its level list. On failure the address
    // is to be entered again and connectError or noServerLevels says why.
    void BeginFetchServerLevels();
    // "Zurueck" from the Internet screen.
    void LeaveInternet() { remoteServer = false; }

    // The level choice: what it offers (a "taxi" file beyond the highest level reached is
    // hidden) and the choice in order, a level chosen twice raced twice.
    std::vector<Level> OfferedLevels() const;
    void ChooseLevel(uint8_t key) { raceLevels.push_back(key); }
    // "Zurueck" from the level choice: a connection made for the server's list ends.
    void LeaveLevelChoice();

    // The options screen's "Weiter": the whole creation sequence (the local server
    // started or the remote one reached, logged in, the game created and found in the
    // list). On failure the client and a local server are gone and connectError is set.
    void BeginCreateGame(const std::string& name, const std::string& maxPlayers, const std::string& password);
    // Stops the local server this set-up started, if any.
    void StopLocalServer();

    // The join screen: the client's game list (copied while on a remote server), whether
    // it is still awaited, whether the connection failed.
    void RefreshGames();
    bool WaitingForList() const;
    bool ConnectionFailed() const;
    // Joins games[selectedGame] (an empty password for none) once the server answered;
    // it fails (joinError set, joinRefusal the likely reason from the list) when it was
    // refused, not answered in time or the game is no longer listed.
    void BeginJoinSelected(const std::string& password);

    // The task begun last, NONE once it ended or was cancelled.
    enum class ETask { NONE, FETCH_LEVELS, CREATE_GAME, JOIN_GAME };
    enum class EOutcome { PENDING, DONE, FAILED };
    ETask Task() const { return task; }
    bool Busy() const { return task != ETask::NONE; }
    // Looks once at what the task waits for and goes on as far as it can without
    // waiting: PENDING while it still waits, then once DONE or FAILED (the task is then
    // NONE); without a task FAILED.
    EOutcome Step();
    // Ends the task at whatever step it stands: the client and a local server it made
    // are gone, no address is kept, nothing is said; the way back is the multiplayer menu.
    void Cancel();
    // "Zurueck" from the join screen: the client ends.
    void LeaveJoin();
    // games[selectedGame], or null when the index lies outside the list.
    const GameInfo* SelectedGame() const;

    // "Zurueck" from the lobby leaves the game on the server (the host of a LAN game
    // thereby stops its server).
    void LeaveLobby();
    // After a race or a race that could not start: no local server, no list, no address.
    void Forget();

    // The maximum players as the C runtime's atoi reads the field, as one byte; "-1" is no
    // count of players.
    static uint8_t PlayerCount(const std::string& text);

    // The screens' state.
    bool remoteServer = false; // a server address has been entered
    std::string serverAddress;
    bool connectError = false;
    bool joinError = false;
    const char* joinRefusal = "Fehler beim Beitreten!";
    bool badAddress = false;  // the address entered is no host or host:port
    float connectTime = 0.0f; // SDL ticks (ms) of the last connection from the join screen
    // The local server the creation sequence started (the game owns it).
    CServer* server = nullptr;
    std::vector<GameInfo> games;     // copy of the client's game list
    std::vector<uint8_t> raceLevels; // level keys of the new game, in the order chosen
    // An Internet game's levels are the server's: its list, taken when "Spiel erstellen"
    // connects, and whether it listed none (or not in time).
    std::vector<LevelEntry> serverLevels;
    bool noServerLevels = false;
    int selectedGame = 0; // index in games; checked at every use

private:
    // Where a task stands: what it waits for next.
    enum class EStage { LEVEL_LIST, SERVER_LISTENING, LOGGED_IN, GAME_CREATED, GAME_LISTED, JOIN_ANSWERED };

    // Connects the client to serverAddress; false when it does not parse or connect.
    bool ConnectToServer(CClient& client) const;
    // Waits next for `next`, at most `milliseconds` from now.
    void Await(EStage next, uint32_t milliseconds);
    bool TimeUp() const;
    EOutcome StepFetch();
    EOutcome StepCreate();
    EOutcome StepJoin();
    // The created game in the client's list: selectedGame.
    bool FindOwnGame(CClient& client);
    // Client and local server gone, connectError set; FAILED.
    EOutcome FailCreation();
    // The task ends with this outcome.
    EOutcome Finish(EOutcome outcome);

    ETask task = ETask::NONE;
    EStage stage = EStage::LEVEL_LIST;
    uint64_t stageDeadline = 0; // steady milliseconds
    // The creation's options, kept from its beginning to the step that sends them.
    std::string createName;
    uint8_t createPlayers = 0;
    std::string createPassword;
    // The game being joined as the list showed it when chosen.
    GameInfo joining;
    bool joinChosen = false;
    bool joinAsked = false; // the request went out: its answer is awaited

    IGameControl* game = nullptr; // not owned
    CRaceSettings settings;
};
