// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every shipped level drawn by the game's own level and taxi code from its start, and
// close-ups of the taxi with its label, the platform and the items: all resources load,
// and the taxi is in plain sight at the start. QUBLO_SCREENSHOT_DIR=dir keeps the frames.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Particle.h"
#include "render/play/Level.h"
#include "render/play/Taxi.h"
#include "support/GlWindow.h"
#include "support/LevelCells.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> files;
    for (const char* dir : {"Data/Levels/taxi", "Data/Levels/race"}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".txt") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ShippedLevel : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        CTimer::Get()->frameTime = 0.0f;
        SeedGameRandom(1);
    }
    void TearDown() override
    {
        taxi.reset();
        level.reset();
        CParticle::Release();
        GlWindow::TearDown();
    }

    // A level loaded with the taxi on its start, the way a game starts one.
    void Start(const std::string& path)
    {
        taxi.reset();
        level = std::make_unique<CLevel>();
        taxi = std::make_unique<CTaxi>(&state);
        state.name = "Local Player";
        level->taxi = &state;
        ASSERT_TRUE(level->Load(path.c_str(), true));
        taxi->SetRotation(0.0f, 90.0f, 0.0f);
    }

    // One game frame: level, taxi (with its label unless told), see-through cells.
    void Frame(bool showName = true)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        level->Update(CTimer::Get()->frameTime);
        level->Draw();
        glPushMatrix();
        taxi->Draw(false, showName, level->cameraAngle);
        glPopMatrix();
        glColor3f(1.0f, 1.0f, 1.0f);
        level->DrawSeeThrough();
    }

    // The frame's pixels in a box (x, y from the bottom left).
    static std::vector<Rgb> Region(int x0, int y0, int width, int height)
    {
        std::vector<Rgb> out;
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                out.push_back(Pixel(x, y));
            }
        }
        return out;
    }

    // Yellow taxi paint within a box around a screen point.
    static int YellowAround(int x0, int y0, int radius)
    {
        int yellow = 0;
        for (int x = x0 - radius; x <= x0 + radius; ++x) {
            for (int y = y0 - radius; y <= y0 + radius; ++y) {
                const Rgb c = Pixel(x, y);
                yellow += c[0] > 140 && c[1] > 110 && c[2] < 90;
            }
        }
        return yellow;
    }

    // Where a world point lands on the screen (x, y from the bottom left) under the
    // level's camera.
    std::array<int, 2> Screen(float x, float y, float z) const
    {
        const float target[3] = {state.positionX, state.positionY, state.positionZ};
        return ScreenPoint(level->cameraPos, target, x, y, z);
    }

    // A column 2 to 5 rows before a cell, near its x, with a floor at 1 and room up to
    // at least 2 above it: somewhere the taxi can fly at 1.3.
    std::optional<CellRef> OpenColumnBefore(const CellRef& cell) const
    {
        for (int dz : {3, 4, 5, 2}) {
            for (int dx : {0, 1, -1, 2, -2}) {
                const int x = cell.x + dx;
                const int z = cell.z - dz;
                const LevelCell* floor = level->GetCell(x, z, 0);
                const LevelCell* above = level->GetCell(x, z, 1);
                if (floor != nullptr && floor->top <= 1 && (above == nullptr || above->bottom >= 2)) {
                    return CellRef{x, z, 0};
                }
            }
        }
        return std::nullopt;
    }

    std::optional<CellRef> FindCell(int type) const { return ::FindCell(*level, type); }

    std::unique_ptr<CLevel> level;
    std::unique_ptr<CTaxi> taxi;
    PlayerState state;
};

TEST_F(ShippedLevel, EveryLevelLoadsItsResourcesAndShowsTheTaxiAtItsStart)
{
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_EQ(levels.size(), 10u);
    for (const std::string& path : levels) {
        SCOPED_TRACE(path);
        Start(path);
        for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 20, 21, 22, 24, 26}) {
            EXPECT_NE(CTexture::Get()->BindList(slot), 0u) << "texture slot " << slot;
        }
        for (unsigned slot = 0; slot < CModel::kModelSlots; ++slot) {
            EXPECT_NE(CModel::Get()->List(slot), 0u) << "model slot " << slot;
        }
        Frame();
        Screenshot("level-" + fs::path(path).stem().string());
        // The camera looks at the taxi: its paint fills the middle of the screen, not
        // hidden behind a wall or washed out by see-through cells.
        EXPECT_GT(YellowAround(400, 300, 30), 150);

        // a few rows before the goal, flying at landing height
        ASSERT_TRUE(level->goal.has_value());
        const std::optional<CellRef> before = OpenColumnBefore(*level->goal);
        ASSERT_TRUE(before.has_value());
        const LevelCell* goal = level->GetCell(level->goal->x, level->goal->z, level->goal->k);
        state.positionX = static_cast<float>(before->x);
        state.positionZ = static_cast<float>(before->z);
        state.positionY = std::max(1.3f, static_cast<float>(goal->top) + 0.3f);
        Frame();
        Screenshot("goal-" + fs::path(path).stem().string());
        EXPECT_GT(YellowAround(400, 300, 30), 150);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ShippedLevel, CloseUpsOfTaxiLabelPlatformAndItems)
{
    Start("Data/Levels/taxi/taxi1.txt");
    // taxi and label on the start platform, the camera pulled in and lowered
    level->cameraDistance = 1.6f;
    level->cameraAngle = 35.0f;
    state.engineGlow = true; // each draw shows the glow once
    Frame(false);
    // the label hangs 0.25 above the taxi and 0.5 towards the camera
    const auto label = Screen(state.positionX, state.positionY + 0.25f, state.positionZ - 0.5f);
    const std::vector<Rgb> without = Region(label[0] - 150, label[1] - 10, 300, 40);
    state.engineGlow = true;
    Frame(true);
    Screenshot("closeup-taxi");
    EXPECT_GT(YellowAround(400, 300, 60), 1500);
    const std::vector<Rgb> with = Region(label[0] - 150, label[1] - 10, 300, 40);
    int brighter = 0;
    for (size_t i = 0; i < with.size(); ++i) {
        brighter += with[i][0] + with[i][1] + with[i][2] > without[i][0] + without[i][1] + without[i][2] + 150;
    }
    EXPECT_GT(brighter, 150) << "no name label";

    // the explosion cloud: a second of it grows round the taxi and adds light
    const std::vector<Rgb> calm = Region(250, 150, 300, 300);
    CTimer::Get()->frameTime = 1.0f / 30.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(false);
        CParticle::Get()->UpdateAndDraw(state.positionX, state.positionY, state.positionZ, 1.0f / 30.0f,
                                        level->cameraAngle);
    }
    CTimer::Get()->frameTime = 0.0f;
    Screenshot("closeup-explosion");
    const std::vector<Rgb> burning = Region(250, 150, 300, 300);
    int lit = 0;
    for (size_t i = 0; i < burning.size(); ++i) {
        lit += burning[i][0] > calm[i][0] + 40;
    }
    EXPECT_GT(lit, 2000) << "no explosion cloud";

    // the fuel canister and a star, seen from the cell before them
    struct Item {
        int type;
        const char* name;
        bool (*colour)(const Rgb&);
    };
    const Item items[] = {
        {CELL_FUEL, "closeup-fuel", [](const Rgb& c) { return c[0] > 120 && c[1] < 80 && c[2] < 80; }},
        {CELL_STAR, "closeup-star", [](const Rgb& c) { return c[0] > 150 && c[1] > 100 && c[2] < 80; }},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const std::optional<CellRef> cell = FindCell(item.type);
        ASSERT_TRUE(cell.has_value());
        level->PlaceAt(cell->x, cell->z - 1, 0);
        state.positionY = 1.3f;
        level->cameraDistance = 1.8f;
        level->cameraAngle = 40.0f;
        Frame();
        Screenshot(item.name);
        int hits = 0;
        for (int x = 300; x < 500; x += 2) {
            for (int y = 300; y < 560; y += 2) {
                hits += item.colour(Pixel(x, y));
            }
        }
        EXPECT_GT(hits, 30);
    }
}

} // namespace
