// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How well a drawn text stands out: the relative luminance and contrast ratio of the
// web's accessibility guidelines (4.5 : 1 for text, 3 : 1 for shapes), measured between
// a text's own pixels and the pixels around them. Frames as ReadFrame gives them
// (800 x 600, RGB, rows from the bottom).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contrast {

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 600;

// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
inline double Luminance(const uint8_t* rgb)
{
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

// The lighter over the darker, 1 to 21.
inline double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Box {
    int x;
    int y;
    int width;
    int height;
};

struct Measure {
    int inkPixels = 0;
    double ink = 0.0;    // the ink's luminance at its dark end (10th percentile)
    double around = 0.0; // the luminance around it at its bright end (90th percentile)
    // Light ink on a dark ground, as every text of the game is; 1 for dark ink.
    double Ratio() const { return ink > around ? contrast::Ratio(ink, around) : 1.0; }
};

inline const uint8_t* At(const std::vector<uint8_t>& frame, int x, int y)
{
    return &frame[(static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x)) * 3];
}

// Ink: the pixels of the box that are lit (a channel of 64 or more) in `mask`, the same
// texts and shapes drawn over black. Around: every pixel within `reach` of an ink pixel
// that is no ink itself. Both are judged in `frame`.
inline Measure Measured(const std::vector<uint8_t>& mask, const std::vector<uint8_t>& frame, Box box, int reach)
{
    const auto inMask = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) {
            return false;
        }
        const uint8_t* p = At(mask, x, y);
        return std::max({p[0], p[1], p[2]}) >= 64;
    };
    std::vector<double> ink;
    std::vector<double> around;
    std::vector<bool> seen(static_cast<size_t>(kFrameWidth) * kFrameHeight, false);
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (!inMask(x, y)) {
                continue;
            }
            ink.push_back(Luminance(At(frame, x, y)));
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kFrameWidth || ny >= kFrameHeight || inMask(nx, ny)) {
                        continue;
                    }
                    const size_t at = static_cast<size_t>(ny) * kFrameWidth + static_cast<size_t>(nx);
                    if (!seen[at]) {
                        seen[at] = true;
                        around.push_back(Luminance(At(frame, nx, ny)));
                    }
                }
            }
        }
    }
    const auto percentile = [](std::vector<double>& values, double share) {
        if (values.empty()) {
            return 0.0;
        }
        const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
        return values[at];
    };
    Measure measure;
    measure.inkPixels = static_cast<int>(ink.size());
    measure.ink = percentile(ink, 0.1);
    measure.around = percentile(around, 0.9);
    return measure;
}

// The median luminance of the lit pixels (a channel of 64 or more) of the box in `frame`.
inline double InkLuminance(const std::vector<uint8_t>& frame, Box box, int* count = nullptr)
{
    std::vector<double> ink;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            const uint8_t* p = At(frame, x, y);
            if (std::max({p[0], p[1], p[2]}) >= 64) {
                ink.push_back(Luminance(p));
            }
        }
    }
    if (count != nullptr) {
        *count = static_cast<int>(ink.size());
    }
    if (ink.empty()) {
        return 0.0;
    }
    std::nth_element(ink.begin(), ink.begin() + static_cast<std::ptrdiff_t>(ink.size() / 2), ink.end());
    return ink[ink.size() / 2];
}

} // namespace contrast
