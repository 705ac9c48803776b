// The frames every screen is drawn in: the spinning taxi or the dimmed game behind,
// the title, the entry list with its highlight.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "render/Draw2D.h"
#include "render/Text.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "render/play/Taxi.h"
#include "view/ListWindow.h"

namespace {

constexpr float kEntryGreen = 0.8f;
constexpr int kEntrySpacing = 30;
constexpr int kRowWidth = 600;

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
        DrawTitle(screen.title);
    }
    SetBodyStyle();
    (this->*screen.draw)();
    DrawEntries(screen.x, screen.y, screen.frame != EMenuFrame::MENU);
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
    // The frozen game stays in the buffer: 16 additive passes lift the box a little, then it holds.
    if (dimFrames > 15) {
        return;
    }
    glEnable(GL_BLEND);
    glColor4ub(3, 3, 3, 255);
    DrawRect(80, 100, 640, 400, true);
    glDisable(GL_BLEND);
    glColor3ub(0, 200, 0);
    DrawRect(80, 100, 640, 400, false);
    ++dimFrames;
}

void CGameMenu::DrawEntries(int x, int y, bool horizontal)
{
    const int count = static_cast<int>(entries.size());
    const ListWindow window = VisibleWindow(selected, count);
    for (int i = window.first; i < window.end; ++i) {
        const float green = i == selected ? pulse : kEntryGreen;
        CText::Get()->SetStyle(GLUT_BITMAP_HELVETICA_18, 0.0f, green, 0.0f);
        const int step = i - window.first;
        const int px = horizontal ? x + (kRowWidth / count) * step : x;
        const int py = horizontal ? y : y - kEntrySpacing * step;
        CText::Get()->Print(px, py, "%s", entries[i].c_str());
    }
}
