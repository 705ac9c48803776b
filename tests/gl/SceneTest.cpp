// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One frame as the game draws it: a lit model, a blended 3D label above it, a 2D
// overlay text, then the 3D scene again after the overlay.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "render/Draw2D.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

// A cube, faces wound counter-clockwise from outside.
const char* const kCubeObj = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                             "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                             "f 5 6 7 8\nf 1 4 3 2\nf 2 3 7 6\nf 1 5 8 4\nf 4 8 7 3\nf 1 2 6 5\n";

class Scene : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        dir.Write("cube.obj", kCubeObj);
        std::filesystem::create_directories(dir.Path() / "Data");
        // Glyph cells with a white frame: the label shows where its quads lie.
        WriteImage(dir.File("Data/font.png"), 256, 256, [](int x, int y) {
            const bool edge = x % 16 < 2 || y % 16 < 2;
            return edge ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        });
        inTemp = std::make_unique<ScopedChdir>(dir.Path());
    }
    void TearDown() override
    {
        inTemp.reset();
        GlWindow::TearDown();
    }
    static void DrawCube(float x)
    {
        glPushMatrix();
        glTranslatef(x, 0.0f, -8.0f);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f); // the top face looks at the camera
        glColor3f(1.0f, 1.0f, 1.0f);
        CModel::Get()->Draw(0);
        glPopMatrix();
    }
    TempDir dir;
    std::unique_ptr<ScopedChdir> inTemp;
};

TEST_F(Scene, LitModelLabelAndOverlayInOneFrame)
{
    ASSERT_TRUE(CModel::Get()->Load(0, "cube.obj"));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    DrawCube(-2.0f);
    glEnable(GL_TEXTURE_2D);

    glPushMatrix();
    glTranslatef(-2.0f, 1.5f, -8.0f);
    glEnable(GL_BLEND);
    CText3D::Get()->SetStyle(true, 0, 1.0f, 1.0f, 0.0f);
    CText3D::Get()->Print("%s", "TAXI");
    glDisable(GL_BLEND);
    glPopMatrix();

    Begin2D();
    CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, 0.0f, 1.0f, 1.0f);
    CText::Get()->Print(20, 570, "%s", "Punkte 100");
    End2D();

    glDisable(GL_TEXTURE_2D);
    DrawCube(2.0f);
    glEnable(GL_TEXTURE_2D);
    Screenshot("scene");

    // Outward normals face the lights (up and left of the eye): far brighter than the
    // ambient share (about 55).
    const Rgb left = Pixel(260, 300);
    const Rgb right = Pixel(540, 300);
    EXPECT_GT(left[0], 120) << "lit top face of the first cube";
    EXPECT_GT(right[0], 120) << "the scene after the overlay is drawn as before";
    EXPECT_TRUE(Near(Pixel(720, 300), {0, 0, 0})) << "right of the second cube";
    EXPECT_TRUE(Near(Pixel(400, 300), {0, 0, 0})) << "between the cubes";

    // The label's glyph frames, yellow, blended over black.
    int label = 0;
    for (int x = 150; x < 380; ++x) {
        for (int y = 440; y < 520; ++y) {
            label += Near(Pixel(x, y), {255, 255, 0}) ? 1 : 0;
        }
    }
    EXPECT_GT(label, 50);
    int overlay = 0;
    for (int x = 20; x < 120; ++x) {
        for (int y = 570; y < 585; ++y) {
            overlay += Near(Pixel(x, y), {0, 255, 255}) ? 1 : 0;
        }
    }
    EXPECT_GT(overlay, 50);
}

} // namespace
