// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frames every screen is drawn in: the spinning taxi or the dimmed game behind a dark
// panel, the title, the entry list with its highlight.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "core/Language.h"
#include "render/Draw2D.h"
#include "render/FrozenFrame.h"
#include "render/Text.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "render/play/Taxi.h"
#include "view/ListWindow.h"

namespace {

constexpr float kEntryGreen = 0.8f;
constexpr int kEntrySpacing = 30;
constexpr int kRowWidth = 600;
// The highlighted entry's marker, this far left of the entry.
constexpr const char* kMarker = ">";
constexpr int kMarkerGap = 16;

// The panel of the screens over a running game, and how bright the frozen game shows in
// it and around it once dimmed. Dark enough in the panel for every text to read on the
// brightest level; around it the game stays in sight.
constexpr int kPanelX = 80;
constexpr int kPanelY = 100;
constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 400;
constexpr float kPanelBrightness = 0.07f;
constexpr float kDimmedBrightness = 0.45f;
constexpr int kDimSteps = 16;

// The highlighted entry: a pale bright green, always well above the others' green;
// the pulse (0.5..1) only whitens it a little more.
void SetSelectedStyle(float pulse)
{
    const float pale = 0.3f + 0.6f * (std::clamp(pulse, 0.5f, 1.0f) - 0.5f);
    CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, pale, 1.0f, pale);
}

void SetBodyStyle()
{
    CText::Get()->SetStyle(GLUT_BITMAP_8_BY_13, 1.0f, 1.0f, 1.0f);
}

} // namespace

void SetTextStyle(ETextStyle style)
{
    struct Style {
        void* font;
        float r, g, b;
    };
    static const Style styles[] = {
        {GLUT_BITMAP_8_BY_13, 1.0f, 1.0f, 1.0f}, // SMALL_WHITE
        {GLUT_BITMAP_8_BY_13, 0.0f, 0.8f, 0.0f}, // SMALL_GREEN
        {GLUT_BITMAP_8_BY_13, 0.0f, 0.9f, 0.0f}, // SMALL_BRIGHT_GREEN
        {GLUT_BITMAP_8_BY_13, 0.8f, 0.8f, 0.8f}, // SMALL_GREY
        {GLUT_BITMAP_9_BY_15, 0.9f, 0.0f, 0.0f}, // FIELD_RED
        {GLUT_BITMAP_9_BY_15, 0.0f, 0.9f, 0.0f}, // FIELD_BRIGHT_GREEN
    };
    const Style& chosen = styles[static_cast<int>(style)];
    CText::Get()->SetStyle(chosen.font, chosen.r, chosen.g, chosen.b);
}

void DrawFieldDisplay(int x, int y, int width, const std::string& value, bool masked)
{
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawRect(x, y, width, 20, false);
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 0.0f, kEntryGreen, 0.0f);
    const std::string shown = masked ? std::string(value.size(), '*') : value;
    CText::Get()->Print(x + 3, y + 5, "%s", shown.c_str());
}

void CGameMenu::SetupMenuCamera()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 1.0, 0.0, 0.0, 0.0, -3.0, 0.0, 1.0, 0.0);
}

void CGameMenu::DrawBackgroundTaxi()
{
    menuTaxi->Spin();
    glPushMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    menuTaxi->Draw(true, false);
    glPopMatrix();
}

void CGameMenu::DrawFrame(const Screen& screen, bool overGame)
{
    if (!overGame) {
        SetupMenuCamera();
        DrawBackgroundTaxi();
    }
    Begin2D();
    if (overGame) {
        DrawDimBox();
    }
    if (screen.frame == EMenuFrame::LOBBY) {
        DrawTitle(LobbyTitle().c_str());
    } else {
        DrawTitle(_(screen.title));
    }
    SetBodyStyle();
    (this->*screen.draw)();
    DrawEntries(screen.x, screen.y, screen.frame != EMenuFrame::MENU, VisibleEntries(this->screen->state));
    End2D();
}

void CGameMenu::DrawTitle(const char* title)
{
    CText::Get()->SetStyle(GLUT_BITMAP_8_BY_13, 0.0f, kEntryGreen, 0.0f);
    CText::Get()->Print(100, 410, "%s", title);
    glColor3ub(0, 150, 0);
    DrawLine(100, 400, 700, 400);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CGameMenu::DrawDimBox()
{
    // Every frame anew from the kept picture (black when there is none), so neither an
    // earlier frame's text nor an emptied buffer shows: the game dims down over the
    // first frames after a screen change, the panel is dark from the first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    dimFrames = std::min(dimFrames + 1, kDimSteps);
    const float dimming = static_cast<float>(dimFrames) / static_cast<float>(kDimSteps);
    CFrozenFrame* frozen = CFrozenFrame::Get();
    frozen->Draw(1.0f - (1.0f - kDimmedBrightness) * dimming, 0, 0, 800, 600);
    frozen->Draw(kPanelBrightness, kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    glColor3ub(0, 200, 0);
    DrawRect(kPanelX, kPanelY, kPanelWidth, kPanelHeight, false);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CGameMenu::DrawEntries(int x, int y, bool horizontal, int visible)
{
    const int count = static_cast<int>(entries.size());
    const ListWindow window = VisibleWindow(selected, count, visible);
    for (int i = window.first; i < window.end; ++i) {
        const int step = i - window.first;
        const int px = horizontal ? x + (kRowWidth / count) * step : x;
        const int py = horizontal ? y : y - kEntrySpacing * step;
        if (i == selected) {
            // The marker stands before the entry, never in its text.
            SetSelectedStyle(pulse);
            CText::Get()->Print(px - kMarkerGap, py, "%s", kMarker);
        } else {
            CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, 0.0f, kEntryGreen, 0.0f);
        }
        CText::Get()->Print(px, py, "%s", entries[i].c_str());
    }
}
