// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cells of a level standing between the chase camera and the taxi it follows, which
// the drawn level blends instead of letting them hide the taxi. Window-free, so that what
// is listed can be tested without drawing.
//
//     seeThrough.Collect(grid, taxi, cameraPos);
//     if (seeThrough.Contains(x, z, k)) { ...draw the cell blended, last... }
//
// Threading: main thread only.
#pragma once

#include "body/PlayerState.h"
#include "level/LevelTypes.h"

class CSeeThrough {
public:
    static constexpr int kMax = 256;

    // Lists, in grid order, the cells between the camera at (x, y, z) and the body (at
    // most kMax): nothing while the camera is not above the body.
    void Collect(const LevelGrid& grid, const PlayerState& body, const float (&camera)[3]);
    void Clear() { count = 0; }
    bool Contains(int x, int z, int k) const;
    int Count() const { return count; }
    // The i-th listed cell, 0 <= i < Count().
    const CellRef& At(int i) const { return cells[i]; }

private:
    CellRef cells[kMax] = {};
    int count = 0;
};
