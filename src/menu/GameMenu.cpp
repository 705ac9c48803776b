/*
 * Binds the menu to the controller's state, mode, game and score store. Draw clears the color and
 * depth buffers, and Update sets the shared state to STATE_QUIT on an Escape key-down.
 */
#include "menu/GameMenu.h"

#include <GL/gl.h>

#include "core/Framework.h"
#include "game/GameState.h"

void CGameMenu::Attach(int* state, int* mode, CGame* owner, ScoreStore* store)
{
    screenState = state;
    screenMode = mode;
    game = owner;
    scores = store;
}

void CGameMenu::Draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGameMenu::Update()
{
    const SDL_Event* event = CFramework::Get()->GetEvent();
    if (screenState != nullptr && event != nullptr && event->type == SDL_KEYDOWN &&
        event->key.keysym.sym == SDLK_ESCAPE) {
        *screenState = STATE_QUIT;
    }
}
