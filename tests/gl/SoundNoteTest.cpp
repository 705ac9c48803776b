// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note F3 leaves, drawn over the brightest backdrop the game has: its words stand out
// from their backing, and once its time is over nothing is drawn.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/sound/SoundNoteDraw.h"
#include "support/GlWindow.h"

namespace {

double Luminance(const Rgb& p)
{
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

class NoteOverWhite : public GlWindow {
protected:
    void SetUp() override
    {
        GlWindow::SetUp();
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The luminances of the top centre, where the note sits.
    static std::vector<double> Area()
    {
        std::vector<double> all;
        for (int y = 520; y < 580; ++y) {
            for (int x = 330; x < 470; ++x) {
                all.push_back(Luminance(Pixel(x, y)));
            }
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    CSoundNote note;
};

TEST_F(NoteOverWhite, TheWordsStandOutFromTheirBacking)
{
    note.Show(false);
    DrawSoundNote(note);
    Screenshot("sound-note");
    const std::vector<double> area = Area();
    // The backing is most of the box; the glyphs its brightest pixels but the white
    // around it, which lies in the brightest tenth too.
    const double backing = area[area.size() / 3];
    int brightGlyphs = 0;
    for (int y = 531; y < 560; ++y) {
        for (int x = 360; x < 440; ++x) {
            const Rgb p = Pixel(x, y);
            const double l = Luminance(p);
            brightGlyphs += p[1] > p[0] + 60 && (l + 0.05) / (backing + 0.05) >= 4.5 ? 1 : 0;
        }
    }
    EXPECT_LT(backing, 0.05) << "a dark backing over white";
    EXPECT_GT(brightGlyphs, 40) << "green words at 4.5 : 1 or more on their backing";
    GLint source = 0;
    GLint target = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &target);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(target, GL_ONE) << "the game's blending is left as it was";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(NoteOverWhite, InPlayItStandsBelowTheHintPanel)
{
    note.Show(true);
    DrawSoundNote(note, true);
    EXPECT_LT(Luminance(Pixel(362, 476)), 0.05) << "its dark backing lower down";
    EXPECT_GT(Luminance(Pixel(362, 540)), 0.95) << "nothing where the hint panel stands";
}

TEST_F(NoteOverWhite, NothingIsDrawnOnceItsTimeIsOver)
{
    note.Show(true);
    note.Advance(CSoundNote::kShowSeconds);
    DrawSoundNote(note);
    const std::vector<double> area = Area();
    EXPECT_GT(area.front(), 0.95) << "the white stays white";
}

} // namespace
