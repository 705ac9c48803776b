// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printf-style text in GLUT bitmap fonts at a 2D raster position (print between
// Begin2D and End2D), each glyph ringed in black so it reads on any backdrop. The style
// stays until the next SetStyle. Texts are cut at 255 characters. Needs glutInit and the
// OpenGL context. Threading: main thread only.
#pragma once

#include "core/Singleton.h"

class CText : public TSingleton<CText> {
public:
    static constexpr int kBufferSize = 256;

    // font: GLUT_BITMAP_9_BY_15, GLUT_BITMAP_8_BY_13 or GLUT_BITMAP_HELVETICA_18.
    void SetStyle(void* newFont, float r, float g, float b);
    // x, y: left end of the base line. Leaves the GL colour white. Text from outside goes
    // in as an argument ("%s"), never as the format.
    void Print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    void* font = DefaultFont();
    float colour[3] = {1.0f, 1.0f, 1.0f};

private:
    static void* DefaultFont();
    // The text's glyphs from (x, y) in the current colour.
    void DrawGlyphs(int x, int y, const char* text) const;
};
