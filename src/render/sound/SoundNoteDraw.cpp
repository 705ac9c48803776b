// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/sound/SoundNoteDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "core/Language.h"
#include "render/Draw2D.h"
#include "render/Text.h"

namespace {

void* const kFont = GLUT_BITMAP_HELVETICA_18;
// Above the menus' box and between the head-up display's corners; in play below the
// hint panel (527 to 585).
constexpr int kMenuBaseLine = 540;
constexpr int kPlayBaseLine = 480;
constexpr int kPadX = 16;
constexpr int kPadBelow = 9;
constexpr int kHeight = 34;
constexpr float kBackingAlpha = 0.8f;

} // namespace

void DrawSoundNote(const CSoundNote& note, bool inPlay)
{
    const int baseLine = inPlay ? kPlayBaseLine : kMenuBaseLine;
    const char* shown = note.Text();
    if (shown == nullptr) {
        return;
    }
    const char* text = _(shown);
    const float strength = note.Strength();
    const int width = glutBitmapLength(kFont, reinterpret_cast<const unsigned char*>(text));
    const int x = 400 - width / 2;

    Begin2D();
    DrawBacking(x - kPadX, baseLine - kPadBelow, width + 2 * kPadX, kHeight, kBackingAlpha * strength);
    // Fading dims the frame as it does the glyphs, towards the dark backing.
    glColor3f(0.0f, 0.8f * strength, 0.0f);
    DrawRect(x - kPadX, baseLine - kPadBelow, width + 2 * kPadX, kHeight, false);
    // Fading dims the glyphs towards the dark backing.
    CText::Get()->SetStyle(kFont, 0.3f * strength, 1.0f * strength, 0.3f * strength);
    CText::Get()->Print(x, baseLine, "%s", text);
    End2D();
}
