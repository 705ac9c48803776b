// The top-level object: runs the main loop, alternating menu frames and game frames by
// the screen state, owns the game world while a level runs (player controller, level,
// head-up display), loads levels, steps through the single-player levels and keeps the
// score store.
//
// Round flow, as the menus drive it: StartGame -> ResetRound -> NextLevel or LoadLevel
// -> state STATE_IN_GAME -> game frames -> (goal) Save(true), ResetRound, NextLevel ...
// -> EndGame on every way back to the main menu. Close at program end.
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "rules/RuleEvents.h"
#include "save/ScoreStore.h"

class CClient;
class CHud;
class CLevel;
class CPlayerCtrl;
class CServer;
struct PlayerState;

class CGame {
public:
    static constexpr int kLastLevel = 6;
    static constexpr int kPathSize = 256;
    static constexpr uint16_t kRacePort = 12345;
    static constexpr const char* kRaceLevelDir = "Data/Levels/race/";
    // How long, after the end countdown, the statistics wait for the final wins (seconds).
    static constexpr float kFinalScoresWaitLimit = 5.0f;

    CGame();
    // Ends a world still running, so nothing outlives what it points at.
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    void Run();
    // Runs one pass of the main loop; false once the loop is to end.
    bool Pass();
    void Close();

    // Creates the world (nothing when one exists); no level is loaded yet.
    void StartGame(bool multiplayer);
    // Destroys the world; no object keeps pointing into it.
    void EndGame();
    // Leaves a race for the multiplayer menu: the game on the server, the world, the
    // client and a local server all go.
    void LeaveRace();
    void HandleGameKeys();
    // One game frame: the race's gate, then Step with the frame's picture.
    void Frame();
    // One frame of play: the level's update, the players' rules and the screen changes they
    // report, the play clock. With `draw`, the picture is drawn between them where the
    // player has always seen it: the level and the taxis before the rules move them, the
    // see-through cells and the display after. The rules' explosion clouds and message
    // lines go to the screen as they happen either way.
    void Step(float frameTime, bool draw = false);
    // The local player's record; null while no world exists.
    PlayerState* GetPlayerState();
    ScoreStore* GetScoreStore() { return &scores; }

    // The network client, created on first use (list refresh and poll every 100 ms).
    CClient* GetClient();
    // The local race server on racePort, created and started on first use; null when it
    // cannot be started (the object stays, later calls return it).
    CServer* GetServer();
    void DeleteClient();
    void DeleteServer();

    void ResetRound();
    bool LoadLevel(int number);
    // False for a path that does not fit levelPath. A failed load ends the program
    // (quit state) in single play; a race's caller leaves the race instead.
    bool LoadLevelFromPath(const char* path);
    bool LoadLevelFile();
    // The next single-player level; false after the last one or when loading fails.
    bool NextLevel();
    // Writes the store. With addScore, the held score of a completed level is offered
    // first; a level left unfinished adds none. Every save ends the hold.
    bool Save(bool addScore);
    // The completed level's score as the level-complete screen shows it: taken from the
    // player's record at the first call and held unchanged until the next save, so the
    // score stored is the one shown.
    int32_t HoldCompletedLevelScore();

    float playTime = 0.0f;
    bool debugMode = false;
    bool worldCreated = false;
    int levelNumber = 0;
    char levelPath[kPathSize] = {};
    // Hundredths of a second left of the end countdown, lowered by real time.
    int raceEndCountdown = 0;
    // Set when a received race level could not be used; the multiplayer menu says so.
    bool raceLevelFailed = false;
    std::unique_ptr<CPlayerCtrl> player;
    std::unique_ptr<CLevel> level;
    std::unique_ptr<CHud> hud;
    ScoreStore scores;
    int screenMode = 0;
    int screenState = 0;
    bool multiplayer = false;
    std::unique_ptr<CClient> client;
    std::unique_ptr<CServer> server;
    // The race port: 12345 unless QUBLO_PORT names another (both ends must agree).
    uint16_t racePort = kRacePort;

private:
    // The race's check before each game frame: loads a new round's level, shows the
    // countdowns; false when the frame ends here.
    bool RaceGate();
    void DrawCountdown(const char* format, int seconds);
    void LowerRaceEndCountdown();
    // True while the ended countdown still waits for the finished game's final wins.
    bool AwaitsFinalScores(bool connected);
    // The local taxi on the start the server gave it; a start beyond the map's
    // starts wraps round them.
    bool PlaceAtRaceStart();
    void AttachMenu();
    bool FailLoad();
    void TakeRuleEvents(const RuleEvents& events);

    float raceEndRemainder = 0.0f; // hundredths not yet taken off the end countdown
    float finalScoresWait = 0.0f;  // seconds the ended countdown has waited for the final wins
    // Shown on the level-complete screen and not yet saved.
    std::optional<int32_t> completedLevelScore;
};
