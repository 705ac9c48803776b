// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a window shows, as read back from its X server, with the game's 800 x 600
// overlay coordinates (origin bottom left) for finding things in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows from the top, three bytes a pixel

    // The colour at (x, y) counted from the bottom left; black outside the picture.
    Rgb At(int x, int y) const
    {
        const int row = height - 1 - y;
        if (x < 0 || x >= width || row < 0 || row >= height) {
            return {0, 0, 0};
        }
        const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
    // How many pixels of the rectangle from (x, y), w wide and h high, pass the test.
    template <class Test>
    int Count(int x, int y, int w, int h, Test test) const
    {
        int count = 0;
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                count += test(At(column, row)) ? 1 : 0;
            }
        }
        return count;
    }
};
