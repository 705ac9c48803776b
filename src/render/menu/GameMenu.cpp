// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/menu/GameMenu.h"

#include <SDL.h>

#include <cmath>

#include "core/Timer.h"
#include "render/app/Framework.h"
#include "render/menu/MenuScreens.h"
#include "render/play/Taxi.h"
#include "view/GameControl.h"
#include "view/ScreenState.h"

CGameMenu::CGameMenu() : menuTaxi(std::make_unique<CTaxi>(&taxiRecord))
{
    menuTaxi->SetPosition(0.0f, 0.7f, -3.0f);
    menuTaxi->SetRotation(0.0f, 0.0f, 0.0f);
}

CGameMenu::~CGameMenu() = default;

void CGameMenu::Attach(ScreenState* shown, IGameControl* owner)
{
    screen = shown;
    game = owner;
    race.Attach(owner);
}

void CGameMenu::SetState(EScreen newState, EScreenMode newMode)
{
    screen->Set(newState, newMode);
    selected = 0;
    dimFrames = 0;
    helpPage = 0;
    captureAction = -1;
    controlsNote.clear();
}

void CGameMenu::BeginTextField(FieldCallback callback, unsigned maxLength, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= textValues.size()) {
        return; // no such value to edit
    }
    activeField = index;
    fieldMaxLength = maxLength;
    fieldCallback = callback;
}

void CGameMenu::Draw()
{
    entries.clear();
    if (screen == nullptr) {
        return;
    }
    const Screen* shown = FindScreen(screen->state);
    if (shown == nullptr) {
        return;
    }
    const bool overGame = shown->backdrop == EMenuBackdrop::GAME ||
                          (shown->backdrop == EMenuBackdrop::BY_MODE && screen->mode != MODE_NONE);
    DrawFrame(*shown, overGame);
}

void CGameMenu::Update()
{
    pulse = std::sin(5.0f * CTimer::Get()->now) * 0.25f + 0.75f;
    if (race.Busy() && screen != nullptr) {
        StepRace();
    }
    const SDL_Event* event = CFramework::Get()->GetEvent();
    const bool shown = screen != nullptr && FindScreen(screen->state) != nullptr;
    if (shown && captureAction >= 0 && HandleCapture(event)) {
        // the key or pad input was the binding's
    } else if (shown && event != nullptr && event->type == SDL_KEYDOWN) {
        const int key = event->key.keysym.sym;
        if (activeField != -1) {
            HandleTextField(key, event->key.keysym.mod);
        } else if (!HandleLobbyChatKey(event)) {
            HandleKeys(key);
        }
    } else if (const int padKey = PadMenuKey(); shown && padKey != SDLK_UNKNOWN) {
        // The pad moves, chooses and goes back as the arrows, Return and Escape do.
        if (activeField != -1) {
            HandleTextField(padKey, KMOD_NONE);
        } else {
            HandleKeys(padKey);
        }
    }
    if (screen == nullptr || screen->state != STATE_LOBBY) {
        chat.Close();
    }
    CFramework::Get()->SetTextEntry(chat.IsOpen());
    entries.clear();
}

int CGameMenu::PadMenuKey() const
{
    CFramework* framework = CFramework::Get();
    // Start pauses and resumes; as Escape elsewhere it would end the program on the main menu.
    if (screen->state == STATE_PAUSE && framework->Pad().IsPause(framework->PadPress())) {
        return SDLK_ESCAPE;
    }
    return framework->PadMenuKey();
}

void CGameMenu::HandleKeys(int key)
{
    // While a race task waits only Escape counts: it ends the task.
    if (race.Busy()) {
        if (key == SDLK_ESCAPE) {
            CancelRaceStep();
        }
        return;
    }
    switch (key) {
    case SDLK_RETURN:
        Sound(SOUND_MENU_CONFIRM);
        Activate();
        break;
    case SDLK_UP: MoveSelection(-1); break;
    case SDLK_DOWN: MoveSelection(+1); break;
    case SDLK_LEFT:
    case SDLK_RIGHT:
        // The help's pages turn with the arrows; entries side by side follow them.
        if (screen->state == STATE_HELP) {
            TurnHelpPage(key == SDLK_RIGHT ? +1 : -1);
            Sound(SOUND_MENU_MOVE);
        } else if (screen->state == STATE_OPTIONS) {
            AdjustOption(key == SDLK_RIGHT ? +1 : -1);
        } else if (const Screen* shown = FindScreen(screen->state);
                   shown != nullptr && shown->frame != EMenuFrame::MENU) {
            MoveSelection(key == SDLK_RIGHT ? +1 : -1);
        }
        break;
    case SDLK_ESCAPE:
        if (const EscapeRule* rule = FindEscapeRule(screen->state, screen->mode)) {
            Sound(SOUND_MENU_BACK);
            if (rule->resetDim) {
                dimFrames = 0;
            }
            screen->state = rule->newState;
            screen->mode = rule->newMode.value_or(screen->mode);
        } else if (const BackEntry* back = FindBackEntry(screen->state)) {
            ChooseBack(*back);
        }
        break;
    default: break;
    }
}

void CGameMenu::ChooseBack(const BackEntry& back)
{
    const Screen* shown = FindScreen(screen->state);
    if (shown == nullptr || shown->activate == nullptr || entries.empty()) {
        return;
    }
    Sound(SOUND_MENU_BACK);
    (this->*shown->activate)(back.at == EBackAt::FIRST ? 0 : static_cast<int>(entries.size()) - 1);
}

void CGameMenu::MoveSelection(int step)
{
    const int count = static_cast<int>(entries.size());
    if (count == 0) {
        return;
    }
    // From outside the list (it shrank, or Escape kept the highlight) a step back lands
    // on the last entry, a step on on the first.
    if (step < 0) {
        selected = (selected <= 0 || selected > count) ? count - 1 : selected - 1;
    } else {
        selected = (selected < 0 || selected >= count - 1) ? 0 : selected + 1;
    }
    Sound(SOUND_MENU_MOVE);
}

void CGameMenu::HandleTextField(int key, int mod)
{
    if (activeField < 0 || static_cast<size_t>(activeField) >= textValues.size()) {
        activeField = -1; // the screen refilled its values: nothing left to edit
        return;
    }
    std::string& value = textValues[activeField];
    switch (key) {
    case SDLK_RETURN:
    case SDLK_ESCAPE:
        Sound(SOUND_MENU_CONFIRM);
        // Both end editing and keep what was typed; the callback still sees which field it was.
        if (fieldCallback != nullptr) {
            (this->*fieldCallback)();
        }
        activeField = -1;
        break;
    case SDLK_BACKSPACE:
        if (!value.empty()) {
            value.pop_back();
            Sound(SOUND_MENU_TYPE);
        }
        break;
    default:
        // Key names of one character: letters (lower case whatever the Shift key),
        // digits and punctuation; space, keypad and named keys are left out. The colon of
        // "host:port" has a key of its own only on some keyboards; on the others it is
        // Shift with the semicolon key, which would otherwise give ';'.
        if (value.size() < fieldMaxLength && key >= 0 && key < SDLK_LAST) {
            const bool shiftedColon = key == SDLK_SEMICOLON && (mod & KMOD_SHIFT) != 0;
            const char* name = shiftedColon ? ":" : SDL_GetKeyName(static_cast<SDLKey>(key));
            if (name != nullptr && name[0] != '\0' && name[1] == '\0') {
                value += name[0];
                Sound(SOUND_MENU_TYPE);
            }
        }
        break;
    }
}

void CGameMenu::Activate()
{
    const Screen* shown = FindScreen(screen->state);
    if (shown == nullptr || shown->activate == nullptr) {
        return;
    }
    // Escape keeps the highlight and lists change length: an index outside chooses nothing.
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) {
        return;
    }
    (this->*shown->activate)(selected);
}

void CGameMenu::EndGameToMainMenu()
{
    game->EndToMainMenu();
    SetState(STATE_MAIN_MENU, MODE_NONE);
}

void CGameMenu::Sound(ESound sound)
{
    if (game != nullptr) {
        game->PlaySound(sound);
    }
}

void CGameMenu::EnterLevel(bool loaded)
{
    // A level that cannot be loaded has set the quit state: leave it so the program ends.
    if (loaded || screen->state != STATE_QUIT) {
        SetState(STATE_IN_GAME, MODE_PLAYING);
    }
}
