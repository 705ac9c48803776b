// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cues that help a player read the flight, drawn by the game's own controller in the
// shipped levels: the shadow under the taxi, the landing ring on the platform under it,
// and the points and sparks of a taken star. QUBLO_SCREENSHOT_DIR=dir keeps the frames.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Particle.h"
#include "render/play/Level.h"
#include "render/play/PlayerCtrl.h"
#include "render/play/Taxi.h"
#include "rules/LandingGuide.h"
#include "support/GlWindow.h"
#include "support/LevelCells.h"
#include "support/Picture.h"

namespace {

class PlayCues : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        CTimer::Get()->frameTime = 0.02f;
        SeedGameRandom(1);
        keys.fill(0);
        CFramework::Get()->SetKeyState(keys.data());
    }
    void TearDown() override
    {
        if (player) {
            player->AttachLevel(nullptr);
        }
        player.reset();
        level.reset();
        CParticle::Release();
        GlWindow::TearDown();
    }

    // Level n as a game starts it, the taxi on its start.
    void Start(int n)
    {
        level = std::make_unique<CLevel>();
        player = std::make_unique<CPlayerCtrl>();
        player->AttachLevel(level.get());
        level->taxi = &Local();
        const std::string path = "Data/Levels/taxi/taxi" + std::to_string(n) + ".txt";
        ASSERT_TRUE(level->Load(path.c_str(), true));
        player->Reset();
        level->InitStart();
    }

    PlayerState& Local() { return *player->GetPlayerState(-1); }

    void Place(float x, float y, float z, float velocityX = 0.0f)
    {
        Local().positionX = x;
        Local().positionY = y;
        Local().positionZ = z;
        Local().velocityX = velocityX;
        Local().velocityZ = 0.0f;
        Local().heading = 90.0f;
        player->GetTaxi(-1)->UpdateFootprint();
    }

    // The game's frame of play without the display; with rules=false the picture only.
    // drawPlayer=false leaves out the taxi and everything the controller draws.
    void Frame(bool rules = true, bool drawPlayer = true)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        level->Update(CTimer::Get()->frameTime);
        level->Draw();
        if (drawPlayer) {
            player->Draw(false);
        }
        if (rules) {
            player->Update(CTimer::Get()->frameTime, 1.0f);
        }
        level->DrawSeeThrough();
        if (drawPlayer) {
            player->DrawOverlay();
        }
    }

    // Where a world point lands on the screen (from the bottom left) under the camera.
    std::array<int, 2> Screen(float x, float y, float z) const
    {
        const float target[3] = {level->taxi->positionX, level->taxi->positionY, level->taxi->positionZ};
        return ScreenPoint(level->cameraPos, target, x, y, z);
    }

    const CellRef& StartPad() const { return level->startPositions[0]; }

    std::optional<CellRef> FindCell(int type) const { return ::FindCell(*level, type); }

    std::array<uint8_t, SDLK_LAST> keys{};
    std::unique_ptr<CLevel> level;
    std::unique_ptr<CPlayerCtrl> player;
};

// Bright and dark backdrops alike: the floor under the taxi darkens, less and over a
// smaller patch the higher the taxi, and not at all under a wreck.
TEST_F(PlayCues, TheShadowDarkensTheSurfaceBelowLessWithHeight)
{
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        Start(n);
        const float x = static_cast<float>(StartPad().x) - 1.0f;
        const float z = static_cast<float>(StartPad().z) + 1.0f;
        const float floor = static_cast<float>(level->SurfaceBelow(x, 3.0f, z)->top);
        std::array<int, 2> darkened{};
        int i = 0;
        for (const float h : {2.5f, 4.0f}) {
            Place(x, h, z);
            Frame(false, false);
            const std::vector<uint8_t> bare = ReadFrame();
            Frame(false);
            Screenshot("shadow" + std::to_string(n) + "-" + std::to_string(static_cast<int>(h * 10)));
            const std::vector<uint8_t> shaded = ReadFrame();
            const std::array<int, 2> centre = Screen(x, floor, z);
            const size_t at = (static_cast<size_t>(centre[1]) * 800 + static_cast<size_t>(centre[0])) * 3;
            const int before = bare[at] + bare[at + 1] + bare[at + 2];
            const int after = shaded[at] + shaded[at + 1] + shaded[at + 2];
            EXPECT_LT(after, before * 7 / 10) << "height " << h;
            // How wide the shadow is along the screen row through its centre.
            for (int px = centre[0] - 80; px <= centre[0] + 80; ++px) {
                const size_t p = (static_cast<size_t>(centre[1]) * 800 + static_cast<size_t>(px)) * 3;
                darkened[i] +=
                    shaded[p] + shaded[p + 1] + shaded[p + 2] < (bare[p] + bare[p + 1] + bare[p + 2]) * 9 / 10;
            }
            ++i;
        }
        EXPECT_GT(darkened[0], darkened[1]);

        Local().explodeTimer = 1.0f;
        Frame(false, false);
        const std::vector<uint8_t> bare = ReadFrame();
        Frame(false);
        const std::array<int, 2> centre = Screen(x, floor, z);
        const Rgb wreck = Pixel(centre[0], centre[1]);
        const size_t at = (static_cast<size_t>(centre[1]) * 800 + static_cast<size_t>(centre[0])) * 3;
        EXPECT_TRUE(Near(wreck, Rgb{bare[at], bare[at + 1], bare[at + 2]})) << "no shadow under a wreck";
    }
}

// The ring on the start pad, seen beside the taxi on its near side: green when a sink
// lands, red off the centre, amber when the drift would carry the taxi out.
TEST_F(PlayCues, TheLandingRingShowsWhetherASinkLands)
{
    struct Case {
        const char* what;
        float dx, velocityX;
        bool (*colour)(const Rgb&);
    } cases[] = {
        {"centred", 0.0f, 0.0f, [](const Rgb& c) { return c[1] > 150 && c[0] < 120; }},
        {"off the centre", 0.4f, 0.0f, [](const Rgb& c) { return c[0] > 150 && c[1] < 90; }},
        {"too fast", 0.0f, -0.01f, [](const Rgb& c) { return c[0] > 150 && c[1] > 100 && c[2] < 80; }},
    };
    for (const int n : {1, 2}) {
        Start(n);
        const float px = static_cast<float>(StartPad().x);
        const float pz = static_cast<float>(StartPad().z);
        const float top = static_cast<float>(level->GetCell(StartPad().x, StartPad().z, StartPad().k)->top);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << n << ": " << c.what);
            Place(px + c.dx, 2.5f, pz, c.velocityX);
            Frame(false);
            Screenshot(std::string("ring") + std::to_string(n) + "-" + c.what);
            const std::array<int, 2> near = Screen(px, top + 0.07f, pz - CLandingGuide::LandingReach());
            int seen = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    seen += c.colour(Pixel(near[0] + dx, near[1] + dy)) ? 1 : 0;
                }
            }
            EXPECT_GE(seen, 5) << "ring colour beside " << near[0] << "," << near[1];
        }
    }
    Place(static_cast<float>(StartPad().x), 2.5f, static_cast<float>(StartPad().z) + 3.0f);
    Frame(false);
    const float top = static_cast<float>(level->GetCell(StartPad().x, StartPad().z, StartPad().k)->top);
    const std::array<int, 2> pad =
        Screen(static_cast<float>(StartPad().x), top + 0.07f, static_cast<float>(StartPad().z) - 0.3f);
    const Rgb plain = Pixel(pad[0], pad[1]);
    EXPECT_FALSE(plain[1] > 150 && plain[0] < 120) << "no ring once the taxi has left the pad";
}

// Skimming a star on the brightest level: the score the rules give, "+" that score in
// gold with its dark ring above the place, and all gone after a second.
TEST_F(PlayCues, ATakenStarShowsItsPointsRisingThenGone)
{
    Start(2);
    const std::optional<CellRef> star = FindCell(CELL_STAR);
    ASSERT_TRUE(star);
    Place(static_cast<float>(star->x), static_cast<float>(level->GetCell(star->x, star->z, star->k)->top) + 0.3f,
          static_cast<float>(star->z));
    Frame();
    const int points = Local().itemScore;
    EXPECT_EQ(points, CPlayerRules::kStarPoints);
    ASSERT_EQ(player->Pickups().Live().size(), 1u);
    EXPECT_EQ(CPickupPopups::Label(player->Pickups().Live()[0]), "+" + std::to_string(points));

    const auto gold = [](const Rgb& c) { return c[0] > 200 && c[1] > 160 && c[2] < 110; };
    const auto dark = [](const Rgb& c) { return c[0] + c[1] + c[2] < 90; };
    for (int f = 0; f < 10; ++f) {
        Frame();
    }
    Screenshot("star2");
    const CPickupPopups::Popup& popup = player->Pickups().Live()[0];
    const std::array<int, 2> label = Screen(popup.x, CPickupPopups::TextHeight(popup), popup.z);
    const Picture picture{800, 600, [] {
                              std::vector<uint8_t> rows = ReadFrame();
                              std::vector<uint8_t> top(rows.size());
                              for (int y = 0; y < 600; ++y) {
                                  std::copy_n(&rows[static_cast<size_t>(599 - y) * 2400], 2400,
                                              &top[static_cast<size_t>(y) * 2400]);
                              }
                              return top;
                          }()};
    EXPECT_GT(picture.Count(label[0] - 30, label[1] - 4, 60, 22, gold), 20);
    EXPECT_GT(picture.Count(label[0] - 30, label[1] - 4, 60, 22, dark), 20) << "the ring round the glyphs";

    for (int f = 0; f < 50; ++f) {
        Frame();
    }
    EXPECT_TRUE(player->Pickups().Live().empty());
}

} // namespace
