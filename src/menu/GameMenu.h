// The menu shown in every screen state except play. Exists only while a menu is shown:
// the main loop releases it on the first game frame and re-creates it afterwards.
// Threading: main thread only.
#pragma once

#include "core/Singleton.h"

class CGame;
class ScoreStore;

class CGameMenu : public TSingleton<CGameMenu> {
public:
    void Attach(int* state, int* mode, CGame* game, ScoreStore* scores);
    void Draw();
    void Update();

private:
    int* screenState = nullptr;
    int* screenMode = nullptr;
    CGame* game = nullptr;
    ScoreStore* scores = nullptr;
};
