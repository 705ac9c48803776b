/*
 * Runs the game's main loop one pass at a time until the screen state becomes STATE_QUIT. Each
 * pass updates the framework, then does one of two things: it plays a frame, with the menu
 * singleton released and Escape or F1 turned into the pause or help screen, or it draws and
 * updates the menu. In the second case it first attaches the menu again to this game's screen
 * state, mode and scores if play released it. The scores come from the two save files at
 * construction and go back to them on Save and Close. Level files are only opened to see that they
 * can be read.
 */
#include "game/Game.h"

#include <GL/gl.h>

#include <cstdio>

#include "core/Framework.h"
#include "core/Timer.h"
#include "game/GameState.h"
#include "menu/GameMenu.h"

namespace {

constexpr const char* kSavePath = "Data/Save/save.dat";
constexpr const char* kHighscorePath = "Data/Save/highscore.dat";

} // namespace

CGame::CGame()
{
    screenState = STATE_MAIN_MENU;
    screenMode = MODE_NONE;
    AttachMenu();
    if (!scores.Load(kSavePath, kHighscorePath)) {
        std::fprintf(stderr, "Konnte letzten Spielstand nicht laden. Standardwerte gesetzt!\n");
    }
    ResetRound();
}

void CGame::AttachMenu()
{
    CGameMenu::Get()->Attach(&screenState, &screenMode, this, &scores);
}

void CGame::Run()
{
    while (Pass()) {
    }
}

bool CGame::Pass()
{
    if (screenState == STATE_QUIT) {
        return false;
    }
    CFramework* framework = CFramework::Get();
    framework->Update();
    if (framework->IsShutDown()) {
        // The window is gone (failed full-screen switch): end the loop; Close still saves.
        screenState = STATE_QUIT;
        return false;
    }
    if (screenState == STATE_IN_GAME) {
        // Released on every pass in play, so the menu is built anew on the first pass back in a
        // menu.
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
    if (event != nullptr && event->type == SDL_QUIT) {
        screenState = STATE_QUIT;
        // A quit event still returns true: the loop ends at the next pass's check, with this frame
        // not swapped.
        return true;
    }
    framework->SwapBuffers();
    return true;
}

void CGame::HandleGameKeys()
{
    const SDL_Event* event = CFramework::Get()->GetEvent();
    if (event == nullptr || event->type != SDL_KEYDOWN) {
        return;
    }
    if (event->key.keysym.sym == SDLK_ESCAPE) {
        screenState = STATE_PAUSE;
        screenMode = MODE_INTERRUPTED;
    } else if (event->key.keysym.sym == SDLK_F1) {
        screenState = STATE_HELP;
        screenMode = MODE_INTERRUPTED;
    }
}

void CGame::Frame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    playTime += CTimer::Get()->frameTime;
}

void CGame::Close()
{
    Save(true);
    EndGame();
}

void CGame::StartGame(bool raceWorld)
{
    if (worldCreated) {
        return;
    }
    debugMode = false;
    multiplayer = raceWorld;
    raceEndCountdown = 300;
    worldCreated = true;
}

void CGame::EndGame()
{
    worldCreated = false;
}

void CGame::ResetRound()
{
    playTime = 0.0f;
}

bool CGame::LoadLevel(int number)
{
    levelNumber = number;
    // Level 3 names Data/Levels/taxi/taxi3.txt.
    std::snprintf(levelPath, sizeof levelPath, "Data/Levels/taxi/taxi%d.txt", number);
    std::printf("Lade Level %s...\n", levelPath);
    std::FILE* file = std::fopen(levelPath, "r");
    // A file that does not open ends the game by way of STATE_QUIT.
    if (file == nullptr) {
        std::fprintf(stderr, "Could not load Level-File: %s\n", levelPath);
        screenState = STATE_QUIT;
        return false;
    }
    std::fclose(file);
    return true;
}

bool CGame::NextLevel()
{
    ++levelNumber;
    // Past level 6 nothing is checked and the level reached stays as it was.
    if (levelNumber > 6) {
        return false;
    }
    if (scores.levelReached < levelNumber) {
        scores.levelReached = levelNumber;
    }
    return LoadLevel(levelNumber);
}

bool CGame::Save(bool /*addScore*/)
{
    return scores.Save(kSavePath, kHighscorePath);
}
