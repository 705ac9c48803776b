// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text and the 2D overlay under the real window: colours, cuts, glyph cells, extents.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/Draw2D.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

using Matrix = std::array<GLfloat, 16>;

Matrix Current(GLenum which)
{
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

class Overlay : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(Overlay, End2DRestoresWhatBegin2DChanged)
{
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    const Matrix projection = Current(GL_PROJECTION_MATRIX);
    const Matrix modelview = Current(GL_MODELVIEW_MATRIX);
    Begin2D();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    End2D();
    EXPECT_EQ(Current(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(Current(GL_MODELVIEW_MATRIX), modelview);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Overlay, OutlineAndFilledRectanglesUseOverlayUnits)
{
    Begin2D();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawRect(80, 100, 640, 400, false);
    DrawRect(380, 280, 40, 40, true);
    DrawLine(100, 50, 700, 50);
    End2D();
    Screenshot("rects");
    auto lit = [](int x, int y) { return Near(Pixel(x, y), kWhite); };
    EXPECT_TRUE(lit(80, 300) || lit(79, 300)) << "left edge";
    EXPECT_TRUE(lit(720, 300) || lit(719, 300)) << "right edge";
    EXPECT_TRUE(lit(400, 100) || lit(400, 99)) << "bottom edge";
    EXPECT_TRUE(lit(400, 500) || lit(400, 499)) << "top edge";
    EXPECT_TRUE(lit(400, 50) || lit(400, 49)) << "line";
    EXPECT_TRUE(lit(400, 300)) << "filled";
    EXPECT_TRUE(Near(Pixel(200, 300), kBlack)) << "inside the outline";
}

TEST_F(Overlay, PrintUsesTheStyleColourAndLeavesWhite)
{
    Begin2D();
    CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, 1.0f, 0.0f, 0.0f);
    CText::Get()->Print(100, 100, "%s", "MMMMMMMM");
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    DrawRect(300, 300, 20, 20, true); // no colour of its own
    End2D();
    Screenshot("print");

    int red = 0;
    int other = 0;
    for (int x = 100; x < 200; ++x) {
        for (int y = 100; y < 115; ++y) {
            const Rgb p = Pixel(x, y);
            red += Near(p, {255, 0, 0}) ? 1 : 0;
            other += (!Near(p, {255, 0, 0}) && !Near(p, kBlack)) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100) << "the text is drawn in the style's colour";
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Near(Pixel(310, 310), kWhite));
}

// 9_BY_15 glyphs advance 9 pixels: the raster position shows how many were drawn.
TEST_F(Overlay, LongTextsAreCutAt255Characters)
{
    struct Case {
        size_t length;
        float advance;
    } cases[] = {{10, 90.0f}, {255, 2295.0f}, {256, 2295.0f}, {5000, 2295.0f}};
    Begin2D();
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 1.0f, 1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CText::Get()->Print(0, 10, "%s", std::string(c.length, 'x').c_str());
        GLfloat position[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        EXPECT_FLOAT_EQ(position[0], c.advance);
    }
    End2D();
}

// A font image whose cells are told apart by colour (red: column, green: row), placed
// where the glyph lists look (cell row 0 at the bottom of the image: its top row is t = 0).
class Glyphs : public Overlay {
protected:
    void SetUp() override
    {
        Overlay::SetUp();
        if (IsSkipped()) {
            return;
        }
        std::filesystem::create_directories(dir.Path() / "Data");
        WriteImage(dir.File("Data/font.png"), 256, 256, [](int x, int y) {
            return Rgb{(x / 16) * 16 + 8, (15 - y / 16) * 16 + 8, 0xAA};
        });
        inTemp = std::make_unique<ScopedChdir>(dir.Path());
        // One glyph cell = 100 by 100 pixels, the origin in the middle of the window.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4.0, 4.0, -3.0, 3.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        inTemp.reset();
        Overlay::TearDown();
    }
    // The cell drawn at a pixel, -1 where no glyph is.
    static int CellAt(int x, int y)
    {
        const Rgb p = Pixel(x, y);
        return Near(p, kBlack) ? -1 : (p[1] / 16) * 16 + p[0] / 16;
    }
    TempDir dir;
    std::unique_ptr<ScopedChdir> inTemp;
};

TEST_F(Glyphs, CharacterCodesDrawTheirCells)
{
    struct Case {
        unsigned char code;
        uint8_t charset;
        int cell;
    } cases[] = {
        {' ', 0, 0},
        {'A', 0, 33},
        {'A', 1, 161},
        {'~', 0, 94},
        {'0', 1, 144},
        // Codes without a cell draw the blank, not some other display list.
        {'\x01', 0, 0},
        {200, 1, 128},
    };
    CText3D* text = CText3D::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " charset " << int(c.charset));
        EXPECT_EQ(CText3D::GlyphCell(c.code, c.charset), c.cell);
        glClear(GL_COLOR_BUFFER_BIT);
        text->SetStyle(false, c.charset, 1.0f, 1.0f, 1.0f);
        text->Print("%c", c.code);
        EXPECT_EQ(CellAt(430, 350), c.cell);
    }
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f) << "Print leaves the colour white";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(Glyphs, CentredLabelSpansFourTenthsLeftOfTheOrigin)
{
    CText3D* text = CText3D::Get();
    text->SetStyle(true, 0, 1.0f, 1.0f, 1.0f);
    text->Print("%s", "AB");
    Screenshot("label");
    // A from -8 to 8 glyph units, B from 2 to 18 (its advance ends at 12): pixels 350 to 512.
    EXPECT_EQ(CellAt(347, 350), -1);
    EXPECT_EQ(CellAt(355, 350), 33);
    EXPECT_EQ(CellAt(405, 350), 33);
    EXPECT_EQ(CellAt(420, 350), 34);
    EXPECT_EQ(CellAt(508, 350), 34);
    EXPECT_EQ(CellAt(516, 350), -1);
}

TEST_F(Glyphs, ControlCodesNeverCallForeignLists)
{
    // Lists made before the glyphs, each filling the window with red: where a control
    // code would land below the glyph lists.
    const GLuint foreign = glGenLists(64);
    for (GLuint i = 0; i < 64; ++i) {
        glNewList(foreign + i, GL_COMPILE);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 0.0f, 0.0f);
        glRectf(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
        glEndList();
    }
    CText3D* text = CText3D::Get();
    if (text->listBase < foreign + 32 || text->listBase > foreign + 64) {
        GTEST_SKIP() << "lists not laid out back to back";
    }
    text->SetStyle(false, 0, 1.0f, 1.0f, 1.0f);
    text->Print("\x01\x02\x1f");
    EXPECT_FALSE(Near(Pixel(700, 100), {255, 0, 0}));
    glDeleteLists(foreign, 64);
}

TEST_F(Glyphs, LongLabelsAreCut)
{
    CText3D* text = CText3D::Get();
    text->SetStyle(false, 0, 1.0f, 1.0f, 1.0f);
    glTranslatef(-3.9f - 254 * 0.625f, 0.0f, 0.0f); // the 255th glyph starts at x = -3.9
    text->Print("%s", std::string(1000, 'A').c_str());
    EXPECT_EQ(CellAt(100, 350), 33) << "the 255th glyph is drawn";
    EXPECT_EQ(CellAt(120, 350), -1) << "the 256th is not";
}

} // namespace
