// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The round's banner: a dark panel across the upper middle of the screen, above the
// countdown's line, with the headline large and the winner's time beneath, each line
// centred. Threading: main thread only.
#pragma once

#include "view/RoundBanner.h"

namespace bannerdraw {

// The panel in overlay units (800 by 600, origin bottom left).
inline constexpr int kLeft = 170;
inline constexpr int kBottom = 370;
inline constexpr int kWidth = 460;
inline constexpr int kHeight = 64;

// Draws the banner over whatever the frame shows; nothing when it is not showing.
void Draw(const CRoundBanner& banner);

} // namespace bannerdraw
