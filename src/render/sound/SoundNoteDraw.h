// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the note F3 leaves (CSoundNote) at the top centre of the 2D overlay, on a dark
// backing so it reads on the brightest level and over the menus. Draw it last in a pass,
// over whatever the pass drew; it restores the GL state it changes.
// Threading: main thread only.
#pragma once

#include "view/SoundNote.h"

// In play the note stands lower, clear of the level 1 hint panel at the top.
void DrawSoundNote(const CSoundNote& note, bool inPlay = false);
