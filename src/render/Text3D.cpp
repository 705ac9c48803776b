// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Text3D.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render/Texture.h"

namespace {

constexpr int kCells = 256;
constexpr double kAdvance = 10.0;

// One quad of 16 by 16 units textured with cell i, then the advance to the next glyph.
void CompileGlyph(GLuint list, int cell)
{
    const float s0 = static_cast<float>(cell % 16) / 16.0f;
    const float s1 = s0 + 1.0f / 16.0f;
    const float t1 = 1.0f - static_cast<float>(cell / 16) / 16.0f;
    const float t0 = t1 - 1.0f / 16.0f;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2i(0, 0);
    glTexCoord2f(s1, t0);
    glVertex2i(16, 0);
    glTexCoord2f(s1, t1);
    glVertex2i(16, 16);
    glTexCoord2f(s0, t1);
    glVertex2i(0, 16);
    glEnd();
    glTranslated(kAdvance, 0.0, 0.0);
    glEndList();
}

} // namespace

CText3D::CText3D()
{
    SetStyle(true, 0, 1.0f, 1.0f, 1.0f);
    listBase = glGenLists(kCells);
    // Without the font image the glyphs are drawn as plain quads; nothing to report.
    CTexture::Get()->Load(kFontSlot, "Data/font.png");
    if (listBase != 0) {
        for (int cell = 0; cell < kCells; ++cell) {
            CompileGlyph(listBase + cell, cell);
        }
    }
}

CText3D::~CText3D()
{
    if (listBase != 0) {
        glDeleteLists(listBase, kCells);
    }
}

void CText3D::SetStyle(bool newCentred, uint8_t newCharset, float r, float g, float b)
{
    centred = newCentred;
    charset = newCharset > 1 ? 1 : newCharset;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

int CText3D::GlyphCell(unsigned char c, uint8_t set)
{
    const int base = 128 * (set > 1 ? 1 : set);
    const int cell = c - 32 + base;
    return cell >= 0 && cell < kCells ? cell : base;
}

void CText3D::Print(const char* format, ...)
{
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    // Cuts what does not fit; always terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const size_t length = std::strlen(text);
    // A code without a cell would call a list that is not a glyph (another part's
    // display list); it draws the blank instead.
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (GlyphCell(c, charset) != c - 32 + 128 * charset) {
            text[i] = ' ';
        }
    }
    if (listBase == 0) {
        return;
    }

    glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    CTexture::Get()->Bind(kFontSlot);
    glListBase(listBase + 128 * charset - 32);
    glColor3f(colour[0], colour[1], colour[2]);
    glPushMatrix();
    glScalef(1.0f / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
    if (centred) {
        glTranslatef(-4.0f * static_cast<float>(length), 0.0f, 0.0f);
    }
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, text);
    glPopMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glPopAttrib();
}
