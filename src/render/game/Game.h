// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The top-level object: runs the main loop, alternating menu frames and game frames by
// the screen, owns the game world while a level runs (player controller, level, head-up
// display) and loads the levels its flow names: the level running, the single-player
// sequence, the held score and the saves are CGameFlow's (src/flow, window-free). The
// menus reach it through IGameControl; whoever may change the screen gets Screen() by
// reference.
//
// Round flow, as the menus drive it: StartGame -> ResetRound -> NextLevel or LoadLevel
// -> STATE_IN_GAME -> game frames -> (goal) Save(true), ResetRound, NextLevel ...
// -> EndGame on every way back to the main menu. Close at program end.
//
// Sound: the game's cues (CSoundCues) hear the rules through the player controller, the
// race's countdown and end here, the screens that end a level or a game, and the menus;
// they go to the sink AttachSound hands it (none: silence); the music follows the screen.
// F3 turns sound on and off in play and in the menus, a note on screen says which; the
// choice is kept in the settings, as are the options screen's (CSettings, PlayerOptions);
// the setting and the screens' sounds are CGameSound's (src/flow, window-free).
//
// Game.cpp holds the loop, the world and the single-player play; GameRace.cpp the race
// side (client, local server, the gate before each race frame, ranking, chat).
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/SoundCues.h"
#include "audio/SoundSink.h"
#include "core/Settings.h"
#include "flow/GameFlow.h"
#include "flow/GameSound.h"
#include "flow/RaceEndCountdown.h"
#include "net/Protocol.h"
#include "rules/RuleEvents.h"
#include "view/ChatInput.h"
#include "view/GameControl.h"
#include "view/HudValues.h"
#include "view/RacePlaces.h"
#include "view/RaceRanking.h"
#include "view/RoundBanner.h"
#include "view/ScreenState.h"
#include "view/SoundNote.h"
#include "view/TutorialHints.h"

class CClient;
class CHud;
class CLevel;
class CPlayerCtrl;
class CServer;
struct GameInfo;
struct PlayerState;

class CGame final : public IGameControl {
public:
    static constexpr int kPathSize = CGameFlow::kPathSize;
    static constexpr uint16_t kRacePort = kDefaultRacePort;
    // How long, after the end countdown, the statistics wait for the final wins (seconds).
    static constexpr float kFinalScoresWaitLimit = CRaceEndCountdown::kFinalScoresWaitLimit;
    // How long a host leaving its own server waits for its game's end to reach the others.
    static constexpr uint32_t kHostEndWaitMs = 1000;

    // The settings read at start (LoadSettings); none: the game reads them itself.
    explicit CGame(std::unique_ptr<CSettings> settings = nullptr);
    // The player's settings file read, with the old sound setting folded in.
    static std::unique_ptr<CSettings> LoadSettings();
    // Ends a world still running, so nothing outlives what it points at.
    ~CGame() override;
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
    // The frame's key: in a race first the chat line's (T opens it; while it is open it
    // takes every key and the taxi none), then Escape (pause) and F1 (help).
    void HandleGameKeys();
    // One game frame: the race's gate, then Step with the frame's picture.
    void Frame();
    // The head-up display for this frame: the ranking refreshed, then the values drawn.
    void DrawHud();
    // The values the head-up display shows now.
    HudValues CollectHudValues() const;
    // Race: the chat lines of the last seconds and the line being typed.
    void CollectChatValues(HudValues& values) const;
    // Race: the local racer's place in this round among the racers the client holds.
    void CollectPlaceValues(HudValues& values) const;
    // Race only: a fresh copy of the client's player list into the ranking when one is
    // due (CRaceRanking).
    void RefreshRanking();
    // One frame of play: the level's update, the players' rules and the screen changes they
    // report, the play clock. With `draw`, the picture is drawn between them where the
    // player has always seen it: the level and the taxis before the rules move them, the
    // see-through cells and the display after. The rules' explosion clouds and message
    // lines go to the screen as they happen either way.
    void Step(float frameTime, bool draw = false);
    // The local player's record; null while no world exists.
    PlayerState* GetPlayerState();

    void ResetRound();
    bool LoadLevel(int number);
    // False for a path that does not fit the level path. A failed load ends the program
    // (quit state) in single play; a race's caller leaves the race instead.
    bool LoadLevelFromPath(const char* path);
    bool LoadLevelFile();
    // The next single-player level; false after the last one or when loading fails.
    bool NextLevel();
    // IGameControl.
    bool StartLevel(int number) override;
    bool StartNextLevel() override;
    bool ContinueAfterLevel() override;
    // A level left unfinished adds no score. Every save ends the hold.
    bool Save(bool addScore) override;
    bool LastSaveFailed() const override { return flow.LastSaveFailed(); }
    void EndToMainMenu() override;
    CompletedLevel HoldCompletedLevel() override;
    // Single play with a level loaded.
    bool CanRestartLevel() const override;
    bool RestartLevel() override;
    bool EnterRace(int round) override;
    void LeaveRace() override;
    bool RaceLevelFailed() const override { return raceLevelFailed; }
    void ForgetRaceLevelFailure() override
    {
        raceLevelFailed = false;
        raceEnd = ERaceEnd::NONE;
    }
    ERaceEnd RaceEnd() const override { return raceEnd; }
    void NoteRaceEnd(ERaceEnd end) override { raceEnd = end; }
    bool InRace() const override { return worldCreated && multiplayer; }
    std::vector<RankingRow> RaceRanking() override;
    // The network client, created on first use (list refresh and poll every 100 ms).
    CClient* GetClient() override;
    CClient* ExistingClient() override { return client.get(); }
    void DeleteClient() override;
    // The local race server on the race port, created and started on first use; null
    // when it cannot be started (the object stays, later calls return it).
    CServer* GetServer() override;
    void DeleteServer() override;
    // 12345 unless QUBLO_PORT names another (both ends must agree).
    uint16_t GetRacePort() const override { return racePort; }
    ScoreStore& Scores() override { return flow.Scores(); }
    CSettings& Settings() override { return *settings; }
    void ApplySettings() override;
    // Most frames a second in play; 0 for no cap.
    int FrameCap() const { return frameCap; }
    void PlaySound(ESound played) override { sound.Cues().Play(played); }

    // Sound goes to `sink` from now (null: nowhere), switched on or off and as loud as the
    // player's settings say. The sink must outlive the game or be detached first.
    void AttachSound(ISoundSink* sink);
    // F3: sound off when on and on when off; the choice is kept in the settings.
    void ToggleSound();
    CSoundCues& Cues() { return sound.Cues(); }

    ScreenState& Screen() { return screen; }
    bool IsWorldCreated() const { return worldCreated; }
    bool IsRace() const { return multiplayer; }
    int GetLevelNumber() const { return flow.LevelNumber(); }
    const char* GetLevelPath() const { return flow.LevelPath(); }
    float GetPlayTime() const { return playTime; }
    // The world's parts; null while no world exists.
    CPlayerCtrl* GetPlayer() { return player.get(); }
    CLevel* GetLevel() { return level.get(); }
    CHud* GetHud() { return hud.get(); }
    CServer* ExistingServer() { return server.get(); }
    // Hundredths of a second left of the end countdown.
    int GetRaceEndCountdown() const { return raceEndCountdown.Hundredths(); }
    CRaceRanking& Ranking() { return ranking; }
    const CRacePlaces& Places() const { return places; }
    const CChatInput& Chat() const { return chat; }
    const CRoundBanner& RoundBanner() const { return roundBanner; }

    // Seams for tests: the play clock, the end countdown, the port, a client of the
    // test's making (adopted as if GetClient had created it).
    void SetPlayTime(float seconds) { playTime = seconds; }
    void SetRaceEndCountdown(int hundredths) { raceEndCountdown.SetHundredths(hundredths); }
    void SetRacePort(uint16_t port) { racePort = port; }
    void AdoptClient(std::unique_ptr<CClient> adopted);

private:
    // The race's check before each game frame: loads a new round's level, shows the
    // countdowns; false when the frame ends here.
    bool RaceGate();
    // "<lead> 3 Sekunden", "<lead> 1 Sekunde", over the level as it stands.
    void DrawCountdown(const char* lead, int seconds);
    // The level and the taxis where they are, the camera following, the rules not stepped.
    void DrawStill();
    // The round's end: its time as this racer saw the round run, then the banner once the
    // client knows the winner; the banner's clock runs on.
    void FollowRoundBanner(const std::optional<GameInfo>& game);
    void DrawRoundBanner() const;
    // The local taxi on the start the server gave it; a start beyond the map's
    // starts wraps round them.
    bool PlaceAtRaceStart();
    void AttachMenu();
    bool FailLoad();
    // A race level that cannot be used: the race is left, the menu says why.
    void FailRace();
    // The gate's branch for a race whose game is over or whose server is gone; false when
    // the frame ends here.
    bool RaceEndGate(ERaceEnd end);
    // The host's early end, said over the end countdown.
    void DrawEndedByHost();
    void ClearLevel();
    // The frame just drawn, kept when it is the last before a screen (pause, help, the
    // end of a level or a race) opens over the game.
    void KeepFrameForScreen();
    // Level complete and game over become the screen change of this frame.
    void TakeRuleEvents(const RuleEvents& events);
    // F3 in this pass's event; the sound of a screen just entered; no engine out of play.
    void PassSound();
    // The F2 switch in this pass's event is kept in the settings.
    void KeepFullscreenSwitch();
    // The level-1 hint due in this drawn frame, over the head-up display.
    void DrawHint(float frameTime);

    float playTime = 0.0f;
    bool debugMode = false;
    bool worldCreated = false;
    // The level running, the single-player sequence, the held score and the saves.
    CGameFlow flow;
    // Hundredths of a second left of the end countdown, lowered by real time.
    CRaceEndCountdown raceEndCountdown;
    // Set when a received race level could not be used; the multiplayer menu says so.
    bool raceLevelFailed = false;
    // How the race ended as the gate last saw it; the statistics and the menu read it.
    ERaceEnd raceEnd = ERaceEnd::NONE;
    std::unique_ptr<CPlayerCtrl> player;
    std::unique_ptr<CLevel> level;
    std::unique_ptr<CHud> hud;
    ScreenState screen;
    bool multiplayer = false;
    std::unique_ptr<CClient> client;
    std::unique_ptr<CServer> server;
    uint16_t racePort = kRacePort;
    // The race world's ranking and the local racer's id as the world began.
    CRaceRanking ranking;
    int raceOwnId = 0;
    // The race level's flight distances, worked out as each round's level loads.
    CRacePlaces places;
    // The race's chat line being typed.
    CChatInput chat;

    CRoundBanner roundBanner;
    float endedRoundTime = -1.0f; // the ended round's play time until its banner; -1 for none
    // The cues, their sink, the sound setting and the sounds that follow the screen.
    CGameSound sound;
    CTutorialHints hints;
    std::unique_ptr<CSettings> settings;
    int frameCap = 0; // the settings' cap, as last applied
};
