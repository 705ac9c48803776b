// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flight keys held in a frame, whoever holds them: the player's keyboard, a bot, a
// test. The flight model reads them.
// Threading: a plain value.
#pragma once

struct TaxiKeys {
    bool right = false;   // right arrow: turn right
    bool left = false;    // left arrow: turn left
    bool forward = false; // up arrow: thrust along the heading
    bool climb = false;   // space
    bool descend = false; // left control
};
