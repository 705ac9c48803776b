// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texture and model slots under the real window: bounds, reloads, and what a model draws.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/GlWindow.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace {

// Pure primary colours, so a texel or pixel read back can be matched to the image or draw colour
// it came from.
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};
const Rgb kBlack{0, 0, 0};

// A unit square facing +z whose lower edge has t = 0.
const char* const kSquareObj = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "f 1/1 2/2 3/3 4/4\n";

// Each test gets its own temporary folder for images and models, and loads them through the
// CTexture and CModel singletons.
class Slots : public GlWindow {
protected:
    // Writes a 4 by 4 image of one colour and returns its path, so a test can load it into a slot
    // and later recognise it by its texel.
    std::string SolidImage(const char* name, Rgb colour)
    {
        const std::string path = dir.File(name);
        WriteImage(path, 4, 4, [colour](int, int) { return colour; });
        return path;
    }
    // The top-left texel of the texture bound now.
    static Rgb BoundTexel()
    {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // With pack alignment 1, an RGBA level fills exactly width * height * 4 bytes, for example
        // 64 for a 4 by 4 image; the 4 spare bytes keep texels[0..2] readable when no image is
        // bound and both sizes read 0.
        std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4 + 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return {texels[0], texels[1], texels[2]};
    }
    static GLuint BoundName()
    {
        GLint name = 0;
        // The query returns the name bound to the 2D target as a signed int, so it is cast back to
        // compare with TextureName.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<GLuint>(name);
    }
    TempDir dir;
};

TEST_F(Slots, TextureSlotsOutsideTheRangeAreRefused)
{
    const std::string red = SolidImage("red.bmp", kRed);
    CTexture* textures = CTexture::Get();
    // Slots -1, 255 and 1000 are refused by both Load and Bind, while 254 below is accepted, so
    // the top valid slot is 254.
    for (int slot : {-1, 255, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(textures->Load(slot, red.c_str()));
        EXPECT_FALSE(textures->Bind(slot));
    }
    EXPECT_TRUE(textures->Load(254, red.c_str()));
    EXPECT_TRUE(textures->Bind(254));
    // The refused calls must leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Slots, AlphaChannelArrivesUnchanged)
{
    // Glyphs, particles and the engine glow are white or coloured texels whose alpha is
    // their coverage: both must reach the texture as stored.
    const std::vector<uint8_t> texels = {
        255, 255, 255, 0, 255, 255, 255, 128, 200, 100, 50, 255, 255, 255, 255, 255,
    };
    const std::string path = dir.File("alpha.png");
    WritePng(path, 2, 2, texels);
    ASSERT_TRUE(CTexture::Get()->Load(9, path.c_str()));
    ASSERT_TRUE(CTexture::Get()->Bind(9));
    std::vector<uint8_t> uploaded(texels.size());
    // A 2 by 2 RGBA readback is 16 bytes; unpadded rows let it compare byte for byte with the
    // written texels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_EQ(uploaded, texels);
}

TEST_F(Slots, ReloadKeepsTheNameBindsTheNewImageAndDeletesTheOldList)
{
    CTexture* textures = CTexture::Get();
    ASSERT_TRUE(textures->Load(7, SolidImage("red.bmp", kRed).c_str()));
    const GLuint name = textures->TextureName(7);
    const GLuint firstList = textures->BindList(7);
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(glIsList(firstList));

    ASSERT_TRUE(textures->Load(7, SolidImage("blue.bmp", kBlue).c_str()));
    // A reload reuses the slot's texture name and only replaces the image behind it.
    EXPECT_EQ(textures->TextureName(7), name);
    EXPECT_FALSE(glIsList(firstList)) << "the displaced bind list must be deleted";
    // Unbinding first proves that Bind(7) binds the name itself, rather than leaving a binding
    // made by Load.
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(textures->Bind(7));
    EXPECT_EQ(BoundName(), name);
    EXPECT_EQ(BoundTexel(), kBlue);
}

TEST_F(Slots, UnreadableImageLeavesTheSlotAndUnloadedSlotKeepsTheBinding)
{
    CTexture* textures = CTexture::Get();
    ASSERT_TRUE(textures->Load(3, SolidImage("green.bmp", kGreen).c_str()));
    const GLuint list = textures->BindList(3);
    // The PNG signature is followed by junk, so the load fails while decoding, not on the file
    // type.
    dir.Write("broken.png", "\x89PNG not really");
    EXPECT_FALSE(textures->Load(3, dir.File("broken.png").c_str()));
    EXPECT_FALSE(textures->Load(3, dir.File("missing.png").c_str()));
    // Neither failed load, broken or missing, touched the slot's bind list.
    EXPECT_EQ(textures->BindList(3), list);

    ASSERT_TRUE(textures->Bind(3));
    // Binding a valid slot that was never loaded succeeds but changes nothing, so slot 3's texture
    // stays bound.
    EXPECT_TRUE(textures->Bind(42)) << "never loaded, but a valid slot";
    EXPECT_EQ(BoundName(), textures->TextureName(3));
    EXPECT_EQ(BoundTexel(), kGreen);
}

TEST_F(Slots, ModelSlotsOutsideTheRangeAreRefusedWithoutReading)
{
    CModel* models = CModel::Get();
    // A file that does not exist would end the program if it were read.
    EXPECT_FALSE(models->Load(5, dir.File("gone.obj").c_str()));
    // Slots 5 and 1000 both lie outside the model range, so Load must refuse them before opening
    // the file.
    EXPECT_FALSE(models->Load(1000, dir.File("gone.obj").c_str()));
    // Drawing an out-of-range or unloaded slot does nothing, which the GL error check below
    // confirms.
    models->Draw(5);
    models->Draw(0); // never loaded: draws nothing
    EXPECT_EQ(models->List(5), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Slots, ModelReloadDeletesTheDisplacedList)
{
    dir.Write("square.obj", kSquareObj);
    CModel* models = CModel::Get();
    ASSERT_TRUE(models->Load(2, dir.File("square.obj").c_str()));
    const GLuint first = models->List(2);
    ASSERT_TRUE(glIsList(first));
    // Twenty reloads of one slot; only the latest list may survive.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(models->Load(2, dir.File("square.obj").c_str()));
    }
    EXPECT_FALSE(glIsList(first));
    const GLuint last = models->List(2);
    EXPECT_TRUE(glIsList(last));
    CModel::Release();
    EXPECT_FALSE(glIsList(last)) << "releasing the models deletes their lists";
}

// The model list carries texture coordinates (the image's top row at t = 0) and takes
// the current colour: a square with a half-red, half-blue image, then in plain green.
TEST_F(Slots, ModelDrawsWithTheBoundTextureAndTheCurrentColour)
{
    dir.Write("square.obj", kSquareObj);
    // Rows 0 to 3 are red; they are the image's top rows, t = 0, and so the model's lower edge.
    WriteImage(dir.File("halves.bmp"), 8, 8, [](int, int y) { return y < 4 ? kRed : kBlue; });
    ASSERT_TRUE(CTexture::Get()->Load(4, dir.File("halves.bmp").c_str()));
    ASSERT_TRUE(CModel::Get()->Load(0, dir.File("square.obj").c_str()));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glLoadIdentity();
    glTranslatef(-1.2f, 0.0f, -6.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    CTexture::Get()->Bind(4);
    CModel::Get()->Draw(0);

    glLoadIdentity();
    glTranslatef(1.2f, 0.0f, -6.0f);
    // With texturing off, the second square shows only the current colour.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 1.0f, 0.0f);
    CModel::Get()->Draw(0);
    // Restores the texturing and lighting turned off above.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    Screenshot("model");

    // The textured square covers x 135..376; t = 0 (red) is its lower edge.
    EXPECT_TRUE(Near(Pixel(310, 260), kRed)) << "lower half";
    EXPECT_TRUE(Near(Pixel(310, 340), kBlue)) << "upper half";
    EXPECT_TRUE(Near(Pixel(490, 300), kGreen)) << "untextured, current colour";
    EXPECT_TRUE(Near(Pixel(400, 300), kBlack)) << "between the squares";
    EXPECT_TRUE(Near(Pixel(310, 100), kBlack)) << "below the square";
}

} // namespace

namespace {

TEST_F(Slots, ShutdownReleasesModelsTextAndTextures)
{
    // Creating each singleton first gives Shutdown something to release.
    CModel::Get();
    CText::Get();
    CTexture::Get();
    CFramework::Get()->Shutdown();
    EXPECT_FALSE(CModel::Exists());
    EXPECT_FALSE(CText::Exists());
    EXPECT_FALSE(CTexture::Exists());
}

} // namespace
