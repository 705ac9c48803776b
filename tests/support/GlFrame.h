// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame being drawn in the game's 800 x 600 window, read back for checks, for a look
// (QUBLO_SCREENSHOT_DIR) and for comparing two pictures. Needs the current GL context.
#pragma once

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// RGB, three bytes a pixel, rows from the bottom.
inline std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> pixels(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Saves the frame being drawn as a BMP when QUBLO_SCREENSHOT_DIR is set.
inline void SaveFrame(const std::string& name)
{
    const char* dir = SDL_getenv("QUBLO_SCREENSHOT_DIR");
    if (dir == nullptr) {
        return;
    }
    SDL_Surface* shot = SDL_CreateRGBSurface(0, 800, 600, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    const std::vector<uint8_t> rows = ReadFrame();
    for (int y = 0; y < 600; ++y) {
        std::copy_n(&rows[(599 - y) * 800 * 3], 800 * 3, static_cast<uint8_t*>(shot->pixels) + y * shot->pitch);
    }
    SDL_SaveBMP(shot, (std::string(dir) + "/" + name + ".bmp").c_str());
    SDL_FreeSurface(shot);
}

// Pixels of two frames whose colours differ by more than `tolerance` in a channel (the
// rounding of another vertex path is a step or two). Each one is handed to `seen`, if set,
// with its index.
inline int ChangedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance,
                         const std::function<void(size_t)>& seen = nullptr)
{
    int changed = 0;
    for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3) {
        bool differs = false;
        for (size_t c = i; c < i + 3; ++c) {
            differs = differs || std::abs(a[c] - b[c]) > tolerance;
        }
        if (differs) {
            ++changed;
            if (seen) {
                seen(i / 3);
            }
        }
    }
    return changed;
}
