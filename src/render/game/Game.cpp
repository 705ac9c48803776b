// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/game/Game.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DataPaths.h"
#include "core/FramePacer.h"
#include "core/Language.h"
#include "core/Timer.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/ChatDraw.h"
#include "render/FrozenFrame.h"
#include "render/HintDraw.h"
#include "render/Hud.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "render/play/Level.h"
#include "render/play/PlayerCtrl.h"
#include "render/play/PlayerCtrlMP.h"
#include "render/sound/SoundNoteDraw.h"
#include "view/CompletedLevel.h"
#include "view/InputSettings.h"
#include "view/PlayerOptions.h"
#include "view/ScreenState.h"

namespace {

// QUBLO_PORT lets players (and tests) race on a port of their choosing; both ends must agree.
uint16_t RacePortFromEnvironment()
{
    // Unset or empty keeps kRacePort silently; the text must be a whole decimal number from 1 to
    // 65535, so "8080x", "0" or "70000" keep kRacePort with a warning.
    const char* text = std::getenv("QUBLO_PORT");
    if (text == nullptr || *text == '\0') {
        return CGame::kRacePort;
    }
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (*end != '\0' || port < 1 || port > 65535) {
        std::fprintf(stderr, "QUBLO_PORT ungueltig, Port %d bleibt\n", CGame::kRacePort);
        return CGame::kRacePort;
    }
    return static_cast<uint16_t>(port);
}

} // namespace

std::unique_ptr<CSettings> CGame::LoadSettings()
{
    // The settings file is read, then the separate sound file is folded into the same object.
    auto loaded = std::make_unique<CSettings>(datapaths::SettingsFile());
    loaded->Load();
    loaded->FoldSoundFile(datapaths::PlayerFile(datapaths::kSoundSettingName));
    return loaded;
}

// A null argument reads the settings anew. The framework must exist already, since its key
// bindings and pad take the saved input settings; a save that fails to load leaves defaults and
// the start goes on.
CGame::CGame(std::unique_ptr<CSettings> read)
    : hints(datapaths::PlayerFile(datapaths::kHintsName)), settings(read ? std::move(read) : LoadSettings())
{
    frameCap = playeroptions::FrameCap(*settings);
    inputsettings::Load(*settings, CFramework::Get()->Keys(), CFramework::Get()->Pad());
    screen.Set(STATE_MAIN_MENU, MODE_NONE);
    racePort = RacePortFromEnvironment();
    AttachMenu();
    const std::string savePath = datapaths::PlayerFile(datapaths::kSaveName);
    const std::string highscorePath = datapaths::PlayerFile(datapaths::kHighscoreName);
    if (!flow.Scores().Load(savePath.c_str(), highscorePath.c_str())) {
        std::fprintf(stderr, "Konnte letzten Spielstand nicht laden. Standardwerte gesetzt!\n");
    }
    ResetRound();
}

CGame::~CGame()
{
    // Network threads end before the world they report into.
    DeleteClient();
    DeleteServer();
    EndGame();
}

void CGame::AttachMenu()
{
    CGameMenu::Get()->Attach(&screen, this);
}

void CGame::Run()
{
    // Menus need no more than 30 frames a second; play gets the player's cap (120 unless
    // the options say otherwise; the frame time still comes from the clock, so the rules
    // run the same at any cap).
    constexpr auto kMenuFrame = std::chrono::nanoseconds(std::chrono::seconds(1)) / 30;
    // One pacer for the whole loop: at the default cap of 120 a play pass is paced to 1/120 s,
    // about 8.3 ms, a menu pass to 1/30 s, about 33.3 ms.
    CFramePacer pacer;
    while (Pass()) {
        // A pass takes one event: keys waiting are taken at once, never held to the rate.
        if (CFramework::Get()->HasPendingEvent()) {
            continue;
        }
        if (screen.state != STATE_IN_GAME) {
            pacer.Wait(kMenuFrame);
        } else if (frameCap != playeroptions::kNoFrameCap) {
            pacer.Wait(std::chrono::nanoseconds(std::chrono::seconds(1)) / frameCap);
        }
    }
}

bool CGame::Pass()
{
    // A quit seen in the previous pass ends the loop here, on the next call.
    if (screen.state == STATE_QUIT) {
        return false;
    }
    CFramework* framework = CFramework::Get();
    // Update takes the pass's single event before anything reads it; the F2 record and the sound
    // then see that event before the game or the menu acts on it.
    framework->Update();
    if (framework->IsShutDown()) {
        // The window is gone (failed full-screen switch): end the loop; Close still saves.
        screen.state = STATE_QUIT;
        return false;
    }
    KeepFullscreenSwitch();
    PassSound();
    if (screen.state == STATE_IN_GAME) {
        // The menu exists only outside play: it is released on entering the game and attached
        // again on the first pass back in a menu.
        TSingleton<CGameMenu>::Release();
        HandleGameKeys();
        Frame();
    } else {
        if (!TSingleton<CGameMenu>::Exists()) {
            AttachMenu();
        }
        CGameMenu::Get()->Draw();
        CGameMenu::Get()->Update();
    }
    const SDL_Event* event = framework->GetEvent();
    // A quit event skips the sound note and the swap; Run's next call returns false.
    if (event != nullptr && event->type == SDL_QUIT) {
        screen.state = STATE_QUIT;
        return true;
    }
    DrawSoundNote(sound.Note(), screen.state == STATE_IN_GAME);
    framework->SwapBuffers();
    return true;
}

void CGame::AttachSound(ISoundSink* sink)
{
    sound.Attach(sink, *settings);
}

void CGame::ApplySettings()
{
    sound.Apply(*settings);
    frameCap = playeroptions::FrameCap(*settings);
    language::SelectLanguage(playeroptions::Language(*settings));
    CFramework* framework = CFramework::Get();
    // The window switches only when its state differs from the setting, so applying the same
    // settings twice does not flip it.
    if (framework->IsFullscreen() != playeroptions::Fullscreen(*settings)) {
        framework->ToggleFullscreen();
    }
}

void CGame::KeepFullscreenSwitch()
{
    // Framework::Update has already switched on F2, so the state stored is the one just entered.
    const SDL_Event* event = CFramework::Get()->GetEvent();
    if (event != nullptr && event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F2) {
        settings->Set(playeroptions::kFullscreenKey, CFramework::Get()->IsFullscreen() ? "on" : "off");
    }
}

void CGame::ToggleSound()
{
    sound.Toggle(*settings);
}

void CGame::PassSound()
{
    const SDL_Event* event = CFramework::Get()->GetEvent();
    if (event != nullptr && event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F3) {
        ToggleSound();
    }
    sound.FollowScreen(screen.state, CTimer::Get()->frameTime);
}

void CGame::HandleGameKeys()
{
    CFramework* framework = CFramework::Get();
    const SDL_Event* event = framework->GetEvent();
    // Chat is read only in a race with a world; when it takes the event, pause and help are not
    // read. Text entry follows whether the chat is open, so the keyboard stops steering while
    // typing.
    chat.SetOpenKey(framework->Keys().Key(KEY_CHAT));
    const bool typed = multiplayer && worldCreated && HandleChatKey(chat, event, client.get());
    framework->SetTextEntry(chat.IsOpen());
    if (typed) {
        return;
    }
    if (framework->IsActionPressed(KEY_PAUSE)) {
        screen.Set(STATE_PAUSE, MODE_INTERRUPTED);
    } else if (framework->IsActionPressed(KEY_HELP)) {
        screen.Set(STATE_HELP, MODE_INTERRUPTED);
    }
}

void CGame::Frame()
{
    // Cleared every play pass, so with no world the frame stays empty; a closed race gate also
    // quiets the cues and skips the step.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (!worldCreated) {
        return;
    }
    if (multiplayer && !RaceGate()) {
        sound.Cues().Quiet();
        return;
    }
    Step(CTimer::Get()->frameTime, true);
    KeepFrameForScreen();
}

void CGame::KeepFrameForScreen()
{
    // The screens over a running game draw this picture behind them while they show.
    if (screen.state != STATE_IN_GAME && screen.state != STATE_QUIT) {
        // Runs after Step, so a rule event that has just left play captures the frame drawn in
        // this pass.
        CFrozenFrame::Get()->Capture();
    }
}

void CGame::Step(float frameTime, bool draw)
{
    if (!worldCreated) {
        return;
    }
    // The level updates before the controller, the world is drawn before the rules move the taxi,
    // and see-through parts and overlays after; with draw false only the updates and playTime run.
    level->Update(frameTime);
    player->BeginFrame();
    if (draw) {
        level->Draw();
        player->Draw(debugMode);
    }
    TakeRuleEvents(player->Update(frameTime, playTime));
    if (draw) {
        level->DrawSeeThrough();
        player->DrawOverlay();
        DrawHud();
        DrawHint(frameTime);
        if (multiplayer) {
            DrawRoundBanner();
        }
    }
    playTime += frameTime;
}

void CGame::TakeRuleEvents(const RuleEvents& events)
{
    // A race's reports go to the server from its controller.
    for (const ERuleEvent event : events) {
        // Each event overwrites the screen set before it, so if one frame both completes the level
        // and ends the game, the later of the two in the list wins.
        if (event == RULE_LEVEL_COMPLETE) {
            screen.Set(STATE_LEVEL_COMPLETE, MODE_NONE);
        } else if (event == RULE_GAME_OVER) {
            screen.Set(STATE_GAME_OVER, MODE_NONE);
        }
    }
}

void CGame::DrawHint(float frameTime)
{
    // A frame that ends the level or opens a menu stays free of it: the menus show that frame.
    const PlayerState* local = GetPlayerState();
    if (local == nullptr || screen.state != STATE_IN_GAME) {
        return;
    }
    if (const auto hint = hints.Update(HintFrameOf(*level, *local, flow.LevelNumber(), multiplayer, frameTime))) {
        hintdraw::Draw(*hint);
    }
}

void CGame::DrawHud()
{
    // The ranking is refreshed first so the rows copied into the values are this frame's.
    RefreshRanking();
    hud->Draw(CollectHudValues());
}

HudValues CGame::CollectHudValues() const
{
    HudValues values;
    values.frameTime = CTimer::Get()->frameTime;
    values.playTime = playTime;
    values.race = multiplayer;
    values.levelNumber = flow.LevelNumber();
    // The round count is read only in a race with a client whose game info is there; otherwise it
    // keeps its default.
    if (multiplayer && client != nullptr) {
        if (const std::optional<GameInfo> info = client->GetGameInfo()) {
            values.roundCount = info->roundCount;
        }
    }
    // The same lookup as GetPlayerState; without a controller the player fields keep their
    // defaults and hasPlayer is not set.
    if (const PlayerState* local = player != nullptr ? player->GetPlayerState(-1) : nullptr) {
        values.hasPlayer = true;
        values.ghost = local->ghost;
        values.lives = local->lives;
        values.itemScore = local->itemScore;
        values.fuel = local->fuel;
        values.damage = local->damage;
        values.altitude = local->positionY;
    }
    values.ranking = ranking.Rows();
    values.ownId = raceOwnId;
    CollectPlaceValues(values);
    CollectChatValues(values);
    return values;
}

void CGame::Close()
{
    // Network first, then the save with the score added, then the world.
    DeleteClient();
    DeleteServer();
    Save(true);
    EndGame();
}

void CGame::StartGame(bool raceWorld)
{
    // A world already made is kept: StartLevel on a running world keeps its controller and only
    // resets and reloads.
    if (worldCreated) {
        return;
    }
    debugMode = false;
    multiplayer = raceWorld;
    if (raceWorld) {
        // A race controller works through GetClient(); a solo one gets no network link.
        player = std::make_unique<CPlayerCtrlMP>(GetClient());
    } else {
        player = std::make_unique<CPlayerCtrl>();
    }
    hud = std::make_unique<CHud>(&playTime);
    ranking = CRaceRanking();
    roundBanner = CRoundBanner();
    endedRoundTime = -1.0f;
    raceOwnId = raceWorld && client != nullptr ? client->GetOwnId() : 0;
    // Controller, HUD and level are linked by raw pointers into objects owned here, which is why
    // EndGame cuts them before resetting; level->taxi points at the state GetPlayerState returns.
    player->hud = hud.get();
    player->sound = &sound.Cues();
    sound.Cues().Reset(raceWorld);
    level = std::make_unique<CLevel>();
    level->taxi = GetPlayerState();
    player->AttachLevel(level.get());
    raceEndCountdown.Reset();
    // The race outcome is reset only for a race world; the countdown for every world.
    if (raceWorld) {
        raceLevelFailed = false;
        raceEnd = ERaceEnd::NONE;
    }
    worldCreated = true;
}

void CGame::EndGame()
{
    if (worldCreated) {
        // Cut every link into the world first: the level's taxi record, the controller's
        // level and display.
        level->taxi = nullptr;
        player->AttachLevel(nullptr);
        player->hud = nullptr;
        player->sound = nullptr;
        player.reset();
        level.reset();
        hud.reset();
        ranking = CRaceRanking();
        raceOwnId = 0;
        chat.Close();
        // A race world also drops its client and server here.
        if (multiplayer) {
            DeleteClient();
            DeleteServer();
        }
    }
    flow.ForgetCompletedLevel(); // a score belongs to the world it was shown in
    worldCreated = false;
}

PlayerState* CGame::GetPlayerState()
{
    return player != nullptr ? player->GetPlayerState(-1) : nullptr;
}

void CGame::ResetRound()
{
    if (worldCreated) {
        player->Reset();
    }
    playTime = 0.0f;
}

bool CGame::LoadLevel(int number)
{
    flow.SetLevel(number, multiplayer);
    return LoadLevelFile();
}

bool CGame::LoadLevelFromPath(const char* path)
{
    if (!flow.SetLevelPath(path)) {
        // The path is printed bounded by kPathSize, and a null path as empty; only a solo game
        // quits on a bad path, as in FailLoad.
        std::fprintf(stderr, "Could not load Level-File: %.*s\n", kPathSize, path != nullptr ? path : "");
        if (!multiplayer) {
            screen.state = STATE_QUIT;
        }
        return false;
    }
    return LoadLevelFile();
}

bool CGame::FailLoad()
{
    std::fprintf(stderr, "Could not load Level-File: %s\n", flow.LevelPath());
    // A race level comes from the server: nothing it sends may end the program.
    if (!multiplayer) {
        screen.state = STATE_QUIT;
    }
    return false;
}

bool CGame::LoadLevelFile()
{
    std::printf("Lade Level %s...\n", flow.LevelPath());
    std::fflush(stdout);
    // Loading needs a world to fill, so callers start one first, as StartLevel and StartNextLevel
    // do.
    if (!worldCreated) {
        return FailLoad();
    }
    // A level counts as a race only when a client exists; level->Load's second argument is then
    // false, and the taxi must also be placed at a race start, or the load fails.
    const bool race = multiplayer && client != nullptr;
    if (!level->Load(flow.LevelPath(), !race) || (race && !PlaceAtRaceStart())) {
        return FailLoad();
    }
    if (race) {
        // The others see the taxi on its start from now on, not at the origin.
        client->SyncOwnTaxi();
        places.Prepare(level->grid, level->goal);
    }
    return true;
}

bool CGame::NextLevel()
{
    return flow.AdvanceLevel(multiplayer) && LoadLevelFile();
}

bool CGame::Save(bool addScore)
{
    return flow.Save(addScore, multiplayer);
}

bool CGame::StartLevel(int number)
{
    StartGame(false);
    ResetRound();
    return LoadLevel(number);
}

bool CGame::StartNextLevel()
{
    StartGame(false);
    ResetRound();
    return NextLevel();
}

bool CGame::ContinueAfterLevel()
{
    // The score is saved before the round resets and the next level loads.
    Save(true);
    ResetRound();
    return NextLevel();
}

void CGame::ClearLevel()
{
    flow.ClearLevel();
}

void CGame::EndToMainMenu()
{
    EndGame();
    ClearLevel();
}

CompletedLevel CGame::HoldCompletedLevel()
{
    return flow.HoldCompletedLevel(GetPlayerState());
}

bool CGame::CanRestartLevel() const
{
    return flow.CanRestart(worldCreated, multiplayer);
}

bool CGame::RestartLevel()
{
    // Refused unless the flow allows a restart for this world and mode; the same level number is
    // then loaded again.
    if (!CanRestartLevel()) {
        return false;
    }
    // The attempt given up leaves no score behind, shown or not.
    flow.ForgetCompletedLevel();
    ResetRound();
    return LoadLevel(flow.LevelNumber());
}
