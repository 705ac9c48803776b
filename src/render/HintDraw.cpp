// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/HintDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <array>
#include <string>

#include "core/Language.h"
#include "render/Draw2D.h"
#include "render/Text.h"
#include "render/app/Framework.h"

namespace hintdraw {

void Draw(ETutorialHint hint)
{
    Begin2D();
    // The dark backing comes first, then the yellow outline on the same rectangle, then the text,
    // so both the outline and the text lie over the box.
    DrawBacking(kLeft, kBottom, kWidth, kHeight);
    glColor3f(1.0f, 0.85f, 0.2f);
    DrawRect(kLeft, kBottom, kWidth, kHeight, false);

    const std::array<std::string, 2> text = TutorialHintLines(hint, CFramework::Get()->Keys());
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 1.0f, 0.9f, 0.3f);
    // Each line is translated by _ and printed 10 units in from the left edge. With kBottom 527
    // and kHeight 58, the lines sit at y = 563 and 541.
    CText::Get()->Print(kLeft + 10, kBottom + kHeight - 22, "%s", _(text[0].c_str()));
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 1.0f, 1.0f, 1.0f);
    CText::Get()->Print(kLeft + 10, kBottom + kHeight - 44, "%s", _(text[1].c_str()));
    End2D();
}

} // namespace hintdraw
