// The top-level object: runs the main loop, alternating menu frames and game frames by
// the screen state, owns the game world while a level runs, and embeds the score store.
// Threading: main thread only.
#pragma once

#include "save/ScoreStore.h"

struct PlayerState;

class CGame {
public:
    CGame();

    void Run();
    void Close();
    void StartGame(bool multiplayer);
    void EndGame();
    void HandleGameKeys();
    void Frame();

    void ResetRound();
    bool LoadLevel(int number);
    bool NextLevel();
    bool Save(bool addScore);
    // The local player's record; null while no player exists.
    PlayerState* GetPlayerState() { return nullptr; }

    ScoreStore* GetScoreStore() { return &scores; }

    // Runs one pass of the main loop; false once the loop is to end.
    bool Pass();

    float playTime = 0.0f;
    bool debugMode = false;
    bool worldCreated = false;
    int levelNumber = 0;
    char levelPath[256] = {};
    int raceEndCountdown = 0;
    ScoreStore scores;
    int screenMode = 0;
    int screenState = 0;
    bool multiplayer = false;

private:
    void AttachMenu();
};
