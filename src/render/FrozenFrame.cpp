// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/FrozenFrame.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/app/Framework.h"

namespace {

// A power of two on each side, so the 800 x 600 picture fits any GL 1.x texture.
constexpr int kTextureSize = 1024;

} // namespace

CFrozenFrame::~CFrozenFrame()
{
    // 0 means no texture was ever generated, so there is nothing to delete.
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
}

void CFrozenFrame::Capture()
{
    // 800 x 600 x 3 = 1,440,000 bytes, one byte per channel. A pack alignment of 1 keeps the rows
    // tightly packed in the vector.
    pixels.resize(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the bottom-left of the read buffer, which is why the rows run from the bottom.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    textureMode = -1; // the texture holds the old picture
}

bool CFrozenFrame::MakeTexture()
{
    // textureMode is compared with the framework's VideoModeCount(), so a changed count since the
    // last build forces a rebuild. Without a framework the mode is 0.
    const int mode = CFramework::Exists() ? CFramework::Get()->VideoModeCount() : 0;
    if (texture != 0 && textureMode == mode) {
        return true;
    }
    // A new video mode may have come with a new context that knows no such texture.
    if (texture == 0 || glIsTexture(texture) == GL_FALSE) {
        glGenTextures(1, &texture);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reserves the whole 1024 x 1024 image without data, then copies the 800 x 600 picture into
    // its lower-left corner. Texels beyond it are only sampled when a rectangle reaches past 800 x
    // 600.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    textureMode = mode;
    // Any pending GL error makes this report failure, including one raised before this call.
    return glGetError() == GL_NO_ERROR;
}

bool CFrozenFrame::Draw(float brightness, int x, int y, int width, int height)
{
    if (!IsKept() || !MakeTexture()) {
        return false;
    }
    const float b = std::clamp(brightness, 0.0f, 1.0f);
    // Overlay units and captured pixels coincide, so x = 400 maps to 400 / 1024 ≈ 0.39 and the
    // picture stays in place under the rectangle.
    const auto s = [](int px) { return static_cast<float>(px) / kTextureSize; };
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_MODULATE multiplies the texels by the current colour, so glColor3f(b, b, b) dims the
    // picture. A brightness of 0.5 halves each channel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(b, b, b);
    glBegin(GL_QUADS);
    glTexCoord2f(s(x), s(y));
    glVertex2i(x, y);
    glTexCoord2f(s(x + width), s(y));
    glVertex2i(x + width, y);
    glTexCoord2f(s(x + width), s(y + height));
    glVertex2i(x + width, y + height);
    glTexCoord2f(s(x), s(y + height));
    glVertex2i(x, y + height);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // Leaves the colour white, as the other 2D helpers do.
    glColor3f(1.0f, 1.0f, 1.0f);
    return true;
}
