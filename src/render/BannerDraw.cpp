// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/BannerDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <string>

#include "render/Draw2D.h"
#include "render/Text.h"

namespace bannerdraw {

namespace {

// Centres a line in the panel: glutBitmapLength gives its pixel width in that font, so a 100-pixel
// line starts at 170 + (460 - 100) / 2 = 350. The font passed must match the one SetStyle chose,
// or the measured width differs from the printed one.
void PrintCentred(void* font, int y, const std::string& text)
{
    const int width = glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text.c_str()));
    CText::Get()->Print(kLeft + (kWidth - width) / 2, y, "%s", text.c_str());
}

} // namespace

void Draw(const CRoundBanner& banner)
{
    if (!banner.Showing()) {
        return;
    }
    Begin2D();
    DrawBacking(kLeft, kBottom, kWidth, kHeight, 0.85f);
    // The own win in gold, any other ending in white.
    const float gold[3] = {1.0f, 0.85f, 0.2f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float* frame = banner.OwnWin() ? gold : white;
    glColor3f(frame[0], frame[1], frame[2]);
    DrawRect(kLeft, kBottom, kWidth, kHeight, false);

    CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, frame[0], frame[1], frame[2]);
    // The headline takes the frame's colour, its baseline at 370 + 64 - 26 = 408.
    PrintCentred(GLUT_BITMAP_HELVETICA_18, kBottom + kHeight - 26, banner.Headline());
    // An empty detail leaves only the headline; otherwise it is drawn in white near the bottom
    // edge, at 382.
    if (!banner.Detail().empty()) {
        CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 1.0f, 1.0f, 1.0f);
        PrintCentred(GLUT_BITMAP_9_BY_15, kBottom + 12, banner.Detail());
    }
    End2D();
}

} // namespace bannerdraw
