// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level-1 hint panel: a dark, mostly opaque box near the top centre of the screen
// with the hint's two lines, between the head-up display's corners and well above the
// message line. Threading: main thread only.
#pragma once

#include "view/TutorialHints.h"

namespace hintdraw {

// The panel in overlay units (800 by 600, origin bottom left).
inline constexpr int kLeft = 115;
inline constexpr int kBottom = 527;
inline constexpr int kWidth = kHintTextWidth + 20; // the text and a margin either side
inline constexpr int kHeight = 58;

// Draws the panel with the hint's text over whatever the frame shows.
void Draw(ETutorialHint hint);

} // namespace hintdraw
