// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the camera can see: the six planes of the view volume, taken from OpenGL's
// projection and modelview matrices (column-major, as glGetFloatv gives them). Lets the
// level skip cells that cannot appear on the screen. No OpenGL calls; main thread only.
#pragma once

class ViewVolume {
public:
    ViewVolume() = default;
    ViewVolume(const float projection[16], const float modelview[16]);

    // False only when the box lies wholly outside one of the planes; a box just beyond a
    // corner of the view may still be reported as seen, never the other way round.
    bool MaySee(const float boxMin[3], const float boxMax[3]) const;

private:
    // a, b, c, d with a x + b y + c z + d >= 0 inside.
    float planes[6][4] = {};
};
