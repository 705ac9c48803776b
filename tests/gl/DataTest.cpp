// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped data under Data/, loaded through the game's own texture and model
// loaders: every file loads with power-of-two sides and the alpha it was made with
// (opaque, or see-through for what is blended additively), every model
// draws, the font atlas is oriented the way the glyph quads sample it, and the sky
// images meet along every edge of the sky box.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GlWindow.h"

namespace {

struct TextureFile {
    int slot;
    const char* path;
    bool opaque = true; // false: glyphs, glow and particles, whose alpha says how much they add
};

// Every texture slot the game loads, with its file.
const TextureFile kTextures[] = {
    {0, "Data/Wall.png"},
    {1, "Data/Wall_white.png"},
    {2, "Data/Wall_blue.png"},
    {3, "Data/Wall_red.png"},
    {4, "Data/taxi.png"},
    {5, "Data/particle.png", false},
    {6, "Data/engine.png", false},
    {7, "Data/platform.png"},
    {8, "Data/fuel.png"},
    {9, "Data/star.png"},
    {11, "Data/sky1.png"},
    {12, "Data/sky2.png"},
    {13, "Data/sky3.png"},
    {14, "Data/sky4.png"},
    {20, "Data/Wall_bluegrid.png"},
    {21, "Data/Wall_bluetech.png"},
    {22, "Data/Wall_brightblue.png"},
    {24, "Data/Wall_greennumbers.png"},
    {26, "Data/Wall_tech.png"},
    {100, "Data/font.png", false},
};

struct ModelFile {
    unsigned slot;
    const char* path;
    int textureSlot;
};

const ModelFile kModels[] = {
    {0, "Data/taxi.obj", 4}, {1, "Data/engine.obj", 6}, {2, "Data/platform.obj", 7},
    {3, "Data/fuel.obj", 8}, {4, "Data/star.obj", 9},
};

// The RGBA texels of the texture bound now, rows from the image's top (t = 0).
struct Texels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;

    static Texels OfBound()
    {
        Texels t;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
        t.data.resize(static_cast<size_t>(t.width) * t.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data.data());
        return t;
    }
    const uint8_t* At(int x, int y) const { return &data[(static_cast<size_t>(y) * width + x) * 4]; }
    // The texel nearest to texture coordinate (s, t).
    const uint8_t* Sample(double s, double t) const
    {
        const int x = std::min(width - 1, static_cast<int>(s * width));
        const int y = std::min(height - 1, static_cast<int>(t * height));
        return At(x, y);
    }
};

bool PowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

class Data : public GlWindow { };

TEST_F(Data, EveryTextureLoadsWithPowerOfTwoSidesAndItsAlpha)
{
    CTexture* textures = CTexture::Get();
    for (const TextureFile& file : kTextures) {
        SCOPED_TRACE(file.path);
        ASSERT_TRUE(textures->Load(file.slot, file.path));
        ASSERT_TRUE(textures->Bind(file.slot));
        const Texels t = Texels::OfBound();
        EXPECT_TRUE(PowerOfTwo(t.width)) << t.width;
        EXPECT_TRUE(PowerOfTwo(t.height)) << t.height;
        // The game blends with (source alpha, one): a wall texel arriving with alpha 0 would
        // vanish when the wall is drawn see-through; a glyph must add nothing around it.
        int transparent = 0;
        int opaque = 0;
        int visible = 0;
        int bright = 0;
        for (size_t i = 0; i < t.data.size(); i += 4) {
            transparent += t.data[i + 3] == 0;
            opaque += t.data[i + 3] == 255;
            visible += t.data[i + 3] >= 128;
            bright += (t.data[i] + t.data[i + 1] + t.data[i + 2] > 96) && t.data[i + 3] >= 128;
        }
        const int texels = t.width * t.height;
        if (file.opaque) {
            EXPECT_EQ(opaque, texels);
        } else {
            EXPECT_GT(transparent, texels / 4);
            EXPECT_GT(visible, 0);
        }
        EXPECT_GT(bright, 0) << "nothing bright to show";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Data, EveryModelLoadsAndDrawsItsTexturedShape)
{
    CTexture* textures = CTexture::Get();
    CModel* models = CModel::Get();
    for (const ModelFile& file : kModels) {
        SCOPED_TRACE(file.path);
        ASSERT_TRUE(models->Load(file.slot, file.path));
        ASSERT_NE(models->List(file.slot), 0u);
        ASSERT_TRUE(glIsList(models->List(file.slot)));

        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0.0, 1.5, 3.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        for (const TextureFile& tf : kTextures) {
            if (tf.slot == file.textureSlot) {
                ASSERT_TRUE(textures->Load(tf.slot, tf.path));
            }
        }
        ASSERT_TRUE(textures->Bind(file.textureSlot));
        glEnable(GL_BLEND); // the engine glow is drawn additively; the others do not care
        models->Draw(file.slot);
        glDisable(GL_BLEND);
        Screenshot(std::string("data-model-") + std::to_string(file.slot));
        const std::vector<uint8_t> frame = ReadFrame();
        int lit = 0;
        for (size_t i = 0; i < frame.size(); i += 3) {
            lit += frame[i] + frame[i + 1] + frame[i + 2] > 30;
        }
        // a unitized model seen from 3.8 away covers a good part of the window
        EXPECT_GT(lit, 800 * 600 / 50);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Ink rows of one glyph cell as the glyph quad samples it: the quad's bottom edge has
// t0 = t1 - 1/16 and its top t1 = 1 - row/16, and t = 0 is the image's top row.
struct GlyphInk {
    int bottom = -1;       // lowest ink line, 0 = the quad's bottom line, 15 its top
    int top = -1;          // highest ink line
    std::vector<int> span; // from the leftmost to the rightmost ink per line, 16 lines from the bottom
    int beyondAdvance = 0; // inked texels right of the 10-unit advance
};

GlyphInk InkOfCell(const Texels& atlas, int cell)
{
    GlyphInk ink;
    ink.span.assign(16, 0);
    const int x0 = (cell % 16) * 16;
    const double t1 = 1.0 - (cell / 16) / 16.0;
    for (int line = 0; line < 16; ++line) {
        const double t = t1 - 1.0 / 16.0 + (line + 0.5) / 256.0;
        const int y = static_cast<int>(t * 256.0);
        int left = 16;
        int right = -1;
        for (int x = 0; x < 16; ++x) {
            if (atlas.At(x0 + x, y)[3] > 128) {
                left = std::min(left, x);
                right = x;
                ink.beyondAdvance += x >= 10;
            }
        }
        if (right >= 0) {
            ink.span[line] = right - left + 1;
            ink.bottom = ink.bottom < 0 ? line : ink.bottom;
            ink.top = line;
        }
    }
    return ink;
}

TEST_F(Data, FontGlyphsStandUprightWhereTheQuadsSampleThem)
{
    CTexture* textures = CTexture::Get();
    ASSERT_TRUE(textures->Load(100, "Data/font.png"));
    ASSERT_TRUE(textures->Bind(100));
    const Texels atlas = Texels::OfBound();
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 256);
    for (int charset : {0, 1}) {
        SCOPED_TRACE(charset);
        auto cell = [charset](char c) { return c - 32 + 128 * charset; };
        const GlyphInk a = InkOfCell(atlas, cell('A'));
        const GlyphInk v = InkOfCell(atlas, cell('V'));
        const GlyphInk underscore = InkOfCell(atlas, cell('_'));
        const GlyphInk quote = InkOfCell(atlas, cell('\''));
        ASSERT_GE(a.top, 0);
        ASSERT_GE(v.top, 0);
        // 'A' is wide at its foot and narrow at its apex, 'V' the other way round
        EXPECT_GT(a.span[a.bottom], a.span[a.top] + 3);
        EXPECT_LT(v.span[v.bottom] + 3, v.span[v.top]);
        // '_' lies low in its cell, the apostrophe high
        EXPECT_LT(underscore.top, 4);
        EXPECT_GT(quote.bottom, 8);
        EXPECT_EQ(InkOfCell(atlas, cell(' ')).top, -1);
        for (char c = 33; c < 127; ++c) {
            const GlyphInk g = InkOfCell(atlas, cell(c));
            EXPECT_GE(g.top, 0) << "no glyph for '" << c << "'";
            EXPECT_EQ(g.beyondAdvance, 0) << "'" << c << "' reaches into the next glyph";
        }
    }
    for (int unused : {96, 127, 224, 255}) {
        EXPECT_EQ(InkOfCell(atlas, unused).top, -1) << unused;
    }
}

// One edge of the sky box as both faces that meet there sample it: the texture
// coordinates at its two ends on either face.
struct SkyEdge {
    const char* imageA;
    double sA0, tA0, sA1, tA1;
    const char* imageB;
    double sB0, tB0, sB1, tB1;
};

// From the level's sky faces (front sky3, back and top sky1, bottom and right sky2,
// left sky4) and their corner texture coordinates.
const SkyEdge kSkyEdges[] = {
    {"Data/sky3.png", 1, 1, 0, 1, "Data/sky1.png", 1, 0, 0, 0},
    {"Data/sky3.png", 0, 0, 1, 0, "Data/sky2.png", 1, 0, 0, 0},
    {"Data/sky3.png", 1, 0, 1, 1, "Data/sky2.png", 0, 0, 0, 1},
    {"Data/sky3.png", 0, 0, 0, 1, "Data/sky4.png", 1, 0, 1, 1},
    {"Data/sky1.png", 1, 1, 0, 1, "Data/sky1.png", 0, 1, 1, 1},
    {"Data/sky1.png", 1, 0, 0, 0, "Data/sky2.png", 1, 1, 0, 1},
    {"Data/sky1.png", 0, 1, 0, 0, "Data/sky2.png", 1, 1, 1, 0},
    {"Data/sky1.png", 1, 0, 1, 1, "Data/sky4.png", 0, 0, 0, 1},
    {"Data/sky1.png", 1, 0, 1, 1, "Data/sky2.png", 0, 1, 1, 1},
    {"Data/sky1.png", 0, 1, 0, 0, "Data/sky4.png", 0, 1, 1, 1},
    {"Data/sky2.png", 0, 1, 0, 0, "Data/sky2.png", 1, 0, 0, 0},
    {"Data/sky2.png", 1, 1, 1, 0, "Data/sky4.png", 0, 0, 1, 0},
};

TEST_F(Data, SkyImagesMeetAlongEveryEdgeOfTheBox)
{
    CTexture* textures = CTexture::Get();
    auto texelsOf = [textures](const char* path) {
        EXPECT_TRUE(textures->Load(250, path));
        textures->Bind(250);
        return Texels::OfBound();
    };
    for (const SkyEdge& e : kSkyEdges) {
        SCOPED_TRACE(std::string(e.imageA) + " / " + e.imageB);
        const Texels a = texelsOf(e.imageA);
        const Texels b = texelsOf(e.imageB);
        const int samples = 512;
        std::vector<int> va;
        std::vector<int> vb;
        for (int i = 0; i < samples; ++i) {
            const double f = (i + 0.5) / samples;
            const uint8_t* pa = a.Sample(e.sA0 + (e.sA1 - e.sA0) * f, e.tA0 + (e.tA1 - e.tA0) * f);
            const uint8_t* pb = b.Sample(e.sB0 + (e.sB1 - e.sB0) * f, e.tB0 + (e.tB1 - e.tB0) * f);
            va.insert(va.end(), pa, pa + 3);
            vb.insert(vb.end(), pb, pb + 3);
        }
        // The borders are dark and starry: compare the difference with the stars' own
        // contrast, so stars that do not line up count even on a dark edge.
        auto contrast = [](const std::vector<int>& v) {
            long mean[3] = {0, 0, 0};
            for (size_t i = 0; i < v.size(); ++i) {
                mean[i % 3] += v[i];
            }
            long sum = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                sum += std::labs(v[i] - mean[i % 3] / static_cast<long>(v.size() / 3));
            }
            return sum;
        };
        long difference = 0;
        for (size_t i = 0; i < va.size(); ++i) {
            difference += std::abs(va[i] - vb[i]);
        }
        const long structure = contrast(va) + contrast(vb);
        ASSERT_GT(structure, 0);
        EXPECT_LT(difference * 2, structure) << difference << " against " << structure;
        EXPECT_LT(difference, 2L * samples * 3); // below 2 of 255 per channel on average
    }
}

} // namespace
