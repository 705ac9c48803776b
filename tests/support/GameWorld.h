// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A game controller in a temporary folder holding the test data, with a fixed frame
// time, a seeded random generator and no key held. StartLevel creates the world and
// loads level 1 the way "Start" does.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Hud.h"
#include "render/Particle.h"
#include "render/game/Game.h"
#include "render/play/Level.h"
#include "render/play/PlayerCtrl.h"
#include "render/play/Taxi.h"
#include "support/GameData.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "view/ScreenState.h"

class GameWorld : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        gamedata::Write(dir);
        inTemp = std::make_unique<ScopedChdir>(dir.Path());
        CTimer::Get()->frameTime = 0.02f;
        SeedGameRandom(1);
        keys.fill(0);
        CFramework::Get()->SetKeyState(keys.data());
        testing::internal::CaptureStderr(); // the missing save files are reported
        game = std::make_unique<CGame>();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        game.reset();
        CParticle::Release();
        inTemp.reset();
        GlWindow::TearDown();
    }

    void StartLevel()
    {
        game->StartGame(false);
        game->ResetRound();
        ASSERT_TRUE(game->NextLevel());
        game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    }

    PlayerState& Local() { return *game->GetPlayerState(); }
    CPlayerCtrl& Player() { return *game->GetPlayer(); }
    CLevel& Level() { return *game->GetLevel(); }

    // The taxi flying at (x, y, z), heading along +z, footprint up to date.
    void Place(float x, float y, float z)
    {
        PlayerState& s = Local();
        s.positionX = x;
        s.positionY = y;
        s.positionZ = z;
        s.heading = 90.0f;
        Player().GetTaxi(-1)->UpdateFootprint();
    }

    // The game's own frame of play, without drawing the scene.
    void Step() { game->Step(CTimer::Get()->frameTime); }

    void Hold(SDLKey key, bool down) { keys[key] = down ? 1 : 0; }

    TempDir dir;
    std::unique_ptr<ScopedChdir> inTemp;
    std::unique_ptr<CGame> game;
    std::array<uint8_t, SDLK_LAST> keys{};
};
