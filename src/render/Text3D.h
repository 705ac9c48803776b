// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printf-style text as textured quads in the 3D scene (the name labels above the
// taxis), drawn from the 16 by 16 glyph cells of Data/font.png in texture slot 100.
// Glyph cells are one unit high after scaling and advance 0.625 units. Texts are cut at
// 255 characters. Needs the OpenGL context. Threading: main thread only.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "core/Singleton.h"

class CText3D : public TSingleton<CText3D> {
public:
    static constexpr int kBufferSize = 256;
    static constexpr int kFontSlot = 100;

    CText3D();
    ~CText3D() override;
    CText3D(const CText3D&) = delete;
    CText3D& operator=(const CText3D&) = delete;

    // charset 0 selects glyph cells 0..127, 1 cells 128..255.
    void SetStyle(bool centred, uint8_t charset, float r, float g, float b);
    // Draws at the model-view origin in the x-y plane; leaves the GL colour white.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The glyph cell that draws character code c: c - 32 + 128 * charset. Codes that
    // would land outside cells 0..255 (below 32 with charset 0, above 159 with charset 1)
    // draw the charset's blank instead.
    static int GlyphCell(unsigned char c, uint8_t charset);

    float colour[3] = {1.0f, 1.0f, 1.0f};
    uint8_t charset = 0;
    bool centred = true;
    GLuint listBase = 0;
};
