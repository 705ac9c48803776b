// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Text.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

void* CText::DefaultFont()
{
    return GLUT_BITMAP_9_BY_15;
}

void CText::SetStyle(void* newFont, float r, float g, float b)
{
    font = newFont;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

void CText::DrawGlyphs(int x, int y, const char* text) const
{
    glRasterPos2i(x, y);
    for (const char* c = text; *c != '\0'; ++c) {
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
    }
}

void CText::Print(int x, int y, const char* format, ...)
{
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    // Cuts what does not fit; always terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    // A dark ring one pixel wide round every glyph keeps the text readable on the
    // brightest tiles; on a dark backdrop it does not show.
    static constexpr int kRing[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    glColor3f(0.0f, 0.0f, 0.0f);
    for (const auto& offset : kRing) {
        DrawGlyphs(x + offset[0], y + offset[1], text);
    }
    // The raster colour is taken at glRasterPos time, so the colour comes first.
    glColor3f(colour[0], colour[1], colour[2]);
    DrawGlyphs(x, y, text);
    glColor3f(1.0f, 1.0f, 1.0f);
}
