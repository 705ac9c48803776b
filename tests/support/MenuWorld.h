// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game controller with its menu in a private folder with small data files, driven
// frame by frame with key events, the way the main loop drives it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "render/Particle.h"
#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/menu/GameMenu.h"
#include "support/GameData.h"
#include "support/GlWindow.h"
#include "support/Keys.h"
#include "support/TempDir.h"
#include "view/ScreenState.h"

class MenuWorld : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        WriteData();
        inTemp = std::make_unique<ScopedChdir>(dir.Path());
        CTimer::Get()->frameTime = 0.0f;    // the background taxi holds still
        testing::internal::CaptureStderr(); // the missing save files are reported
        game = std::make_unique<CGame>();
        testing::internal::GetCapturedStderr();
        menu = CGameMenu::Get();
    }
    void TearDown() override
    {
        CGameMenu::Release();
        game.reset();
        CParticle::Release();
        inTemp.reset();
        GlWindow::TearDown();
    }

    // What the game finds in its folder: models, textures, six levels, an empty save folder.
    virtual void WriteData() { gamedata::Write(dir); }

    // One menu frame of the main loop with this key pressed (or none).
    void Frame(const SDL_Event* event)
    {
        menu->Draw();
        CFramework::Get()->SetEvent(event);
        menu->Update();
        CFramework::Get()->SetEvent(nullptr);
    }
    void Press(SDLKey key, SDLMod mod = KMOD_NONE)
    {
        const SDL_Event event = KeyDown(key, mod);
        Frame(&event);
    }
    // The entry texts the current screen shows.
    std::vector<std::string> Entries()
    {
        menu->Draw();
        std::vector<std::string> shown = menu->entries;
        Frame(nullptr);
        return shown;
    }
    void Show(EScreen state, EScreenMode mode = MODE_NONE) { game->Screen().Set(state, mode); }

    TempDir dir;
    std::unique_ptr<ScopedChdir> inTemp;
    std::unique_ptr<CGame> game;
    CGameMenu* menu = nullptr;
};
