// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/SeeThrough.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace {

// Orders cells by x, then z, then k, the same nesting as Collect's loops, so the collected list is
// already in this order.
bool GridLess(const CellRef& a, const CellRef& b)
{
    return std::tie(a.x, a.z, a.k) < std::tie(b.x, b.z, b.k);
}

} // namespace

void CSeeThrough::Collect(const LevelGrid& grid, const PlayerState& body, const float (&camera)[3])
{
    // Reset first, so every early return leaves an empty list.
    count = 0;
    const float tx = body.positionX;
    const float ty = body.positionY;
    const float tz = body.positionZ;
    const float cy = camera[1];
    if (!(cy > ty)) {
        return;
    }
    const float ux = camera[0] - tx;
    const float uz = camera[2] - tz;
    // g is the squared horizontal distance from body to camera; rise is the squared height of the
    // camera above the body.
    const float g = ux * ux + uz * uz;
    const float rise = (cy - ty) * (cy - ty);

    for (size_t x = 0; x < grid.size(); ++x) {
        for (size_t z = 0; z < grid[x].size(); ++z) {
            const LevelColumn& column = grid[x][z];
            // Where the sight line first meets the circle of radius 1 around the column.
            const float dx = tx - static_cast<float>(x);
            const float dz = tz - static_cast<float>(z);
            const float c = dx * dx + dz * dz;
            float j = 0.0f; // squared rise of the sight line above the taxi at that point
            // A column within horizontal distance 1 of the body keeps j = 0. Otherwise k is the
            // smaller root of g k² + 2 f k + c − 1 = 0: the fraction of the way to the camera
            // where the line enters the circle, and it must lie between 0 and 1.
            if (c > 1.0f) {
                if (!(g > 0.0f)) {
                    continue;
                }
                const float f = ux * dx + uz * dz;
                const float hh = f * f - (c - 1.0f) * g;
                if (hh < 0.0f) {
                    continue;
                }
                const float k = hh < 0.0001f ? -f / g : (-f - std::sqrt(hh)) / g;
                if (!(k >= 0.0f && k <= 1.0f)) {
                    continue;
                }
                const float px = k * ux;
                const float pz = k * uz;
                // This equals k² · rise. At k = 0.5 with the camera 4 above the body, j = 4, which
                // is a rise of 2.
                j = (px * px + pz * pz) * rise / g;
            }
            for (size_t k = 0; k < column.size(); ++k) {
                const float top = static_cast<float>(column[k].top);
                if (!(top > ty) || j > (top + 1.0f) * (top + 1.0f)) {
                    continue;
                }
                // Stops the whole scan at kMax cells, so later columns are never listed.
                if (count >= kMax) {
                    return;
                }
                cells[count++] = CellRef{static_cast<int32_t>(x), static_cast<int32_t>(z), static_cast<int32_t>(k)};
            }
        }
    }
}

bool CSeeThrough::Contains(int x, int z, int k) const
{
    // The list is collected in grid order, so it is sorted.
    return std::binary_search(cells, cells + count, CellRef{x, z, k}, GridLess);
}
