// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test with the game's real window and OpenGL state (needs a display: xvfb-run),
// plus small helpers to write images and read back what was drawn.
// QUBLO_SCREENSHOT_LANGUAGE=en draws every screen in English, for a look at the pictures
// QUBLO_SCREENSHOT_DIR saves (tests that read German texts then fail).
#pragma once

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "render/Model.h"
#include "render/Text.h"
#include "render/Text3D.h"
#include "render/Texture.h"
#include "render/app/Framework.h"
#include "render/game/Services.h"
#include "support/GlFrame.h"

using Rgb = std::array<int, 3>;

class GlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display";
        }
        CFramework::Get()->SetServiceRelease(&ReleaseServices); // as the program does
        ASSERT_TRUE(CFramework::Get()->Init(800, 600, 32, false));
        if (const char* code = std::getenv("QUBLO_SCREENSHOT_LANGUAGE")) {
            language::UseCatalogFolder(QUBLO_LOCALE_DIR);
            language::SelectLanguage(code);
        }
        // Once per process, whichever fixture comes first.
        if (glutGet(GLUT_INIT_STATE) == 0) {
            int argc = 1;
            char name[] = "qublo-test";
            char* argv[] = {name, nullptr};
            glutInit(&argc, argv);
        }
    }
    void TearDown() override
    {
        if (!CFramework::Exists()) {
            return;
        }
        CText3D::Release(); // the program keeps it to the end; tests start afresh
        CFramework::Get()->Shutdown();
        CFramework::Release();
    }

    // The colour of one pixel of the frame being drawn (x, y from the bottom left).
    static Rgb Pixel(int x, int y)
    {
        uint8_t rgb[3] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    static bool Near(const Rgb& a, const Rgb& b, int tolerance = 8)
    {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i] - b[i]) > tolerance) {
                return false;
            }
        }
        return true;
    }

    // Saves the frame being drawn as a BMP when QUBLO_SCREENSHOT_DIR is set, for a look.
    static void Screenshot(const std::string& name) { SaveFrame(name); }
};

// Where a world point lands on the screen (x, y from the bottom left) for a camera at
// `eye` looking at `target`, under the current projection and viewport.
inline std::array<int, 2> ScreenPoint(const float eye[3], const float target[3], float x, float y, float z)
{
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0.0, 1.0, 0.0);
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPopMatrix();
    GLdouble sx = 0;
    GLdouble sy = 0;
    GLdouble sz = 0;
    gluProject(x, y, z, model, projection, viewport, &sx, &sy, &sz);
    return {static_cast<int>(sx), static_cast<int>(sy)};
}

// Writes a 24-bit image (no alpha) whose pixel (x, y from the top left) has the colour
// colourAt(x, y). BMP content: the image loader goes by content, not by file name.
inline void WriteImage(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& colourAt)
{
    SDL_Surface* image = SDL_CreateRGBSurface(0, width, height, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, y);
            for (int i = 0; i < 3; ++i) {
                row[x * 3 + i] = static_cast<uint8_t>(c[i]);
            }
        }
    }
    SDL_SaveBMP(image, path.c_str());
    SDL_FreeSurface(image);
}
