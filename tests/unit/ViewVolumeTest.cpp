// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The camera's view volume, as the level uses it to skip cells that cannot be seen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "level/ViewVolume.h"

namespace {

using Matrix = std::array<float, 16>;

// The game's projection: 45 degrees high, 4:3, from 0.1 to 100 (column-major).
Matrix Perspective()
{
    // f is the cotangent of half the 45 degree vertical angle, with 22.5 degrees turned into
    // radians.
    const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    Matrix m{};
    // Dividing by the 4:3 aspect ratio makes the horizontal opening wider than the vertical one.
    m[0] = f / (4.0f / 3.0f);
    m[5] = f;
    m[10] = (100.0f + 0.1f) / (0.1f - 100.0f);
    // This entry copies -z of the eye-space point into w, which gives the perspective divide.
    m[11] = -1.0f;
    m[14] = 2.0f * 100.0f * 0.1f / (0.1f - 100.0f);
    return m;
}

// A camera at (0, 0, z) looking along -z.
Matrix CameraAt(float z)
{
    Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    // In column-major order m[14] is the z translation; moving the world by -z puts a camera
    // standing at z at the origin.
    m[14] = -z;
    return m;
}

// At distance 10 the visible half-height is 10 * tan(22.5°) ≈ 4.14 and the half-width is 4.14 *
// 4/3 ≈ 5.52. A box centred at y -5.0 with half size 0.5 reaches only to -4.5 and stays outside,
// one at -4.6 reaches -4.1 and is seen, and the box from x -6.5 to -4.5 straddles -5.52 and is
// seen.
TEST(ViewVolume, SeesWhatLiesInFrontWithinTheAngleAndRange)
{
    struct Case {
        const char* what;
        std::array<float, 3> centre;
        float half;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {0, 0, -10}, 0.5f, true},
        {"behind", {0, 0, 10}, 0.5f, false},
        {"beyond the far plane", {0, 0, -150}, 0.5f, false},
        {"nearer than the near plane", {0, 0, -0.02f}, 0.01f, false},
        {"far to the right", {50, 0, -10}, 0.5f, false},
        {"far above", {0, 30, -10}, 0.5f, false},
        {"across the left edge", {-5.5f, 0, -10}, 1.0f, true},
        {"just below the bottom edge", {0, -5.0f, -10}, 0.5f, false},
        {"just inside the bottom edge", {0, -4.6f, -10}, 0.5f, true},
        {"a box around the camera", {0, 0, 0}, 5.0f, true},
    };
    const Matrix projection = Perspective();
    const Matrix modelview = CameraAt(0.0f);
    const ViewVolume view(projection.data(), modelview.data());
    for (const Case& c : cases) {
        const float low[3] = {c.centre[0] - c.half, c.centre[1] - c.half, c.centre[2] - c.half};
        const float high[3] = {c.centre[0] + c.half, c.centre[1] + c.half, c.centre[2] + c.half};
        // A box that crosses a plane counts as maybe seen, as the cases across an edge and around
        // the camera show.
        EXPECT_EQ(view.MaySee(low, high), c.seen) << c.what;
    }
}

// With the camera at z 20, the unit box at the origin lies 20 units ahead of it and the box at z
// 30 lies 10 units behind it.
TEST(ViewVolume, FollowsTheCamera)
{
    const Matrix projection = Perspective();
    const Matrix modelview = CameraAt(20.0f);
    const ViewVolume view(projection.data(), modelview.data());
    const float origin[2][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    EXPECT_TRUE(view.MaySee(origin[0], origin[1]));
    const float behind[2][3] = {{-0.5f, -0.5f, 29.5f}, {0.5f, 0.5f, 30.5f}};
    EXPECT_FALSE(view.MaySee(behind[0], behind[1]));
}

} // namespace
