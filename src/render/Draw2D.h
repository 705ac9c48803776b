// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The 2D overlay of menus and head-up display: 800 by 600 units, origin bottom left,
// whatever the window size. Begin2D/End2D must be paired and not nested.
// Threading: main thread only.
#pragma once

void Begin2D();
void End2D();
// In the current colour.
void DrawLine(int x1, int y1, int x2, int y2);
void DrawRect(int x, int y, int width, int height, bool filled);
// A dark, mostly opaque box under a head-up element or a panel, so it reads over the
// brightest floor. Blends it over the scene at `opacity` and leaves blending off, the
// blend function the framework's and the colour white.
void DrawBacking(int x, int y, int width, int height, float opacity = 0.8f);
