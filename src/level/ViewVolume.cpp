// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/ViewVolume.h"

ViewVolume::ViewVolume(const float projection[16], const float modelview[16])
{
    // clip = projection * modelview, both column-major: element (row r, column c) at [c * 4 + r].
    float clip[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                sum += projection[i * 4 + r] * modelview[c * 4 + i];
            }
            clip[c * 4 + r] = sum;
        }
    }
    // Each plane is the last row of the clip matrix plus or minus one of the others:
    // left, right, bottom, top, near, far.
    for (int p = 0; p < 6; ++p) {
        const int row = p / 2;
        const float sign = p % 2 == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) {
            planes[p][c] = clip[c * 4 + 3] + sign * clip[c * 4 + row];
        }
    }
}

bool ViewVolume::MaySee(const float boxMin[3], const float boxMax[3]) const
{
    for (const auto& plane : planes) {
        // The corner of the box farthest along the plane's normal.
        float distance = plane[3];
        for (int axis = 0; axis < 3; ++axis) {
            distance += plane[axis] * (plane[axis] >= 0.0f ? boxMax[axis] : boxMin[axis]);
        }
        if (distance < 0.0f) {
            return false;
        }
    }
    return true;
}
