// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Leaving out what the camera cannot see keeps the picture and skips the far cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameWorld.h"

namespace {

// side x side columns: floors, a ring of walls, beams on a grid; start (8, 2).
std::string OpenLevel(int side)
{
    std::string text;
    for (int x = 0; x < side; ++x) {
        text += "{\n";
        for (int z = 0; z < side; ++z) {
            const bool edge = x == 0 || z == 0 || x == side - 1 || z == side - 1;
            const int type = x == 8 && z == 2 ? 1 : (x == 8 && z == 12 ? 2 : ((x + z) % 7 == 0 ? 4 : 0));
            text += "(0," + std::to_string(edge ? 3 : 1) + "," + std::to_string((x + z) % 3 == 0 ? 3 : 0) + "," +
                    std::to_string(type) + ");";
            if (!edge && x % 6 == 3 && z % 6 == 4) {
                text += "(2,4,1,0);";
            }
            text += "\n";
        }
        text += "}\n";
    }
    return text;
}

class Culling : public GameWorld {
protected:
    std::vector<uint8_t> Picture(bool culled)
    {
        Level().cullUnseen = culled;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        Level().Update(CTimer::Get()->frameTime);
        Level().Draw();
        Player().Draw(false);
        Level().DrawSeeThrough();
        return ReadFrame();
    }

    // Pixels that differ between the plain and the culled picture of the same scene by
    // more than the rounding of another vertex path (a step or two in a colour).
    int Changes(const std::string& name)
    {
        const std::vector<uint8_t> plain = Picture(false);
        const std::vector<uint8_t> culled = Picture(true);
        Screenshot("culled-" + name);
        return ChangedPixels(plain, culled, 2);
    }
};

TEST_F(Culling, ThePictureStaysTheSame)
{
    StartLevel();
    CTimer::Get()->frameTime = 0.0f;
    struct Scene {
        const char* name;
        float x, y, z;
        float cameraAngle;
        bool wallSeeThrough;
    };
    const Scene scenes[] = {
        {"start", 1.0f, 1.2f, 1.0f, 60.0f, false},
        {"behind-the-wall", 2.0f, 1.5f, 3.4f, 60.0f, true},
        {"high-and-flat", 3.0f, 4.5f, 0.5f, 10.0f, false},
        {"steep-over-the-goal", 3.0f, 2.0f, 5.0f, 89.0f, false},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Place(scene.x, scene.y, scene.z);
        Level().cameraAngle = scene.cameraAngle;
        // Only ties on the edges that two cells share may fall the other way.
        EXPECT_LE(Changes(scene.name), 12);
        EXPECT_EQ(Level().IsSeeThrough(gamedata::kWall.x, gamedata::kWall.z, gamedata::kWall.k), scene.wallSeeThrough);
    }
}

TEST_F(Culling, CellsOutOfSightAreSkipped)
{
    game->StartGame(false);
    game->ResetRound();
    dir.Write("Data/Levels/open.txt", OpenLevel(64));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->LoadLevelFromPath("Data/Levels/open.txt"));
    testing::internal::GetCapturedStdout();
    CTimer::Get()->frameTime = 0.0f;

    EXPECT_LE(Changes("open"), 12);
    const int seen = Level().cellsDrawn;
    Picture(false);
    const int all = Level().cellsDrawn;
    EXPECT_GT(all, 64 * 64 - 10) << "without culling every opaque cell is drawn";
    EXPECT_GT(seen, 20);
    EXPECT_LT(seen, all / 8) << "a 64 x 64 level draws little more than the view holds";
}

} // namespace
