// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Hud.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/Language.h"
#include "core/Timer.h"
#include "render/ChatDraw.h"
#include "render/Draw2D.h"
#include "render/Text.h"
#include "view/RacePlaces.h"
#include "view/RacerColour.h"

namespace {

void* const kLabelFont = GLUT_BITMAP_9_BY_15;
void* const kLargeFont = GLUT_BITMAP_HELVETICA_18;
void* const kSmallFont = GLUT_BITMAP_8_BY_13;

// Four lines around the bar from (left, bottom) to (right, top), in the frame colour.
void DrawFrame(int left, int bottom, int right, int top)
{
    glColor4f(0.0f, 0.8f, 0.0f, 1.0f);
    DrawLine(left, bottom, right, bottom);
    DrawLine(left, bottom, left, top);
    DrawLine(left, top, right, top);
    DrawLine(right, bottom, right, top);
}

void PrintLine(int x, int y, const std::string& line)
{
    CText::Get()->Print(x, y, "%s", line.c_str());
}

} // namespace

CHud::CHud(const float* clock) : playClock(clock) { }

float CHud::GetPlayTime() const
{
    // Without a clock the play time reads 0.
    return playClock != nullptr ? *playClock : 0.0f;
}

bool CHud::ShowMessage(const char* text, int x, int y, float period)
{
    // Each call passes the whole frame time again, so several messages in one frame move the
    // shared blinkTime several times.
    return ShowMessage(text, x, y, period, CTimer::Get()->frameTime);
}

bool CHud::ShowMessage(const char* text, int x, int y, float period, float elapsed)
{
    // AdvanceBlink moves blinkTime and decides visibility. When the message is hidden, no 2D state
    // is touched.
    if (!hud::AdvanceBlink(blinkTime, elapsed, period)) {
        return false;
    }
    Begin2D();
    CText::Get()->SetStyle(kLargeFont, 0.0f, 1.0f, 0.0f);
    CText::Get()->Print(x, y, "%s", text);
    End2D();
    return true;
}

void CHud::Draw(const HudValues& values)
{
    // Updated first, so the bar shows this frame's animated level and glow rather than values.fuel
    // directly.
    fuelDisplay.Update(values.fuel, values.frameTime);
    const bool race = values.race;
    CText* text = CText::Get();
    Begin2D();

    text->SetStyle(kLargeFont, 1.0f, 0.0f, 0.0f);
    // The top corners hold the frame rate at x 670 and the clock at x 20, both at y 540, below the
    // level line at 570.
    PrintLine(670, 540, hud::FrameRateText(values.frameTime));
    text->SetStyle(kLargeFont, 1.0f, 1.0f, 1.0f);
    PrintLine(20, 540, hud::ClockText(values.playTime));

    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    PrintLine(20, 570, hud::LevelText(race, values.levelNumber, values.roundCount));
    // Lives and score only show outside a race. A race shows the ranking and place instead.
    if (!race && values.hasPlayer) {
        PrintLine(670, 570, hud::LivesText(values.lives));
    }
    if (race) {
        DrawRanking(values);
        DrawPlace(values);
    }

    // DrawRanking and DrawPlace change the text style, so the label font and white are set again
    // before the bars print their labels.
    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    // A ghost gets no bars. In a race, the damage bar sits above the fuel bar, at y 34.
    if (values.hasPlayer && !values.ghost) {
        if (race) {
            DrawDamageBar(values.damage);
        }
        DrawFuelBar(fuelDisplay.Shown(), fuelDisplay.Glow());
        DrawHeightGauge(values.altitude);
    }
    if (!race && values.hasPlayer) {
        PrintLine(670, 20, hud::ScoreText(values.itemScore));
    }
    DrawHudChat(values);

    // Resets the style, so the next CText user starts from the label font in white.
    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    End2D();
}

void CHud::DrawFuelBar(float fuel, float glow)
{
    // The backing spans x 14..186 and y 13..34, enclosing both the label and the frame 79..181 x
    // 17..30.
    DrawBacking(14, 13, 172, 21);
    CText::Get()->Print(20, 20, "%s", _("Fuel:"));
    // The halo blends with the additive function DrawBacking leaves behind, so it can only
    // lighten.
    if (glow > 0.0f) {
        // Added light: a warm halo round the frame while the tank fills, fading after.
        glEnable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 0.6f, glow);
        DrawRect(77, 15, 106, 17, false);
        DrawRect(76, 14, 108, 19, false);
        glDisable(GL_BLEND);
    }
    DrawFrame(79, 17, 181, 30);
    glEnable(GL_BLEND);
    // f runs from 0 to 1, so the bar goes from red when empty to green when full. At fuel 25 the
    // colour is (0.75, 0.25, 0).
    const float f = std::clamp(fuel, 0.0f, 100.0f) / 100.0f;
    // The glow whitens the bar too.
    const auto lifted = [glow](float c) { return c + (1.0f - c) * 0.6f * glow; };
    // Example with glow 1 at fuel 25: red 0.75 + 0.25 * 0.6 = 0.9, green 0.25 + 0.75 * 0.6 = 0.7,
    // blue 0.6.
    glColor4f(lifted(1.0f - f), lifted(f), lifted(0.0f), 0.9f);
    DrawRect(80, 18, hud::FuelBarWidth(fuel), 12, true);
    glDisable(GL_BLEND);
}

void CHud::DrawHeightGauge(float altitude)
{
    // The label sits on a tab above the gauge's own box.
    DrawBacking(775, 6, 22, 108);
    DrawBacking(746, 114, 51, 20);
    CText::Get()->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    PrintLine(750, 119, _("Hoehe"));
    glEnable(GL_BLEND);
    glColor4f(0.0f, 0.8f, 0.0f, 1.0f);
    DrawLine(779, 10, 792, 10);
    DrawLine(779, 110, 792, 110);
    DrawLine(779, 10, 779, 110);
    DrawLine(792, 10, 792, 110);
    glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
    // Ticks at y 35, 60, 85 and 110 split the 100-unit gauge into quarters. The last one lies on
    // the frame's top line.
    for (int y = 35; y <= 110; y += 25) {
        DrawLine(779, y, 792, y);
    }
    const int height = hud::GaugeBarHeight(altitude);
    // A height of 0 or below draws no bar.
    if (height > 0) {
        glColor4f(0.0f, 1.0f, 0.0f, 0.9f);
        DrawRect(780, 10, 12, height, true);
    }
    glDisable(GL_BLEND);
}

void CHud::DrawRanking(const HudValues& values)
{
    for (size_t i = 0; i < values.ranking.size(); ++i) {
        const RankingRow& row = values.ranking[i];
        // The own line in the HUD's green, every rival's in the colour of its taxi.
        const std::optional<RacerRgb> tint =
            RacerTint(static_cast<uint16_t>(row.id), static_cast<uint16_t>(values.ownId));
        // With no tint, the row falls back to the HUD green.
        const RacerRgb colour = tint.value_or(RacerRgb{0.0f, 1.0f, 0.0f});
        CText::Get()->SetStyle(kSmallFont, colour.r, colour.g, colour.b);
        // Rows step down 20 units from y 520, so row i = 3 is at y 460.
        PrintLine(20, 520 - 20 * static_cast<int>(i), hud::RankingText(i, row));
    }
}

// Beside the round line, on a backing of its own so it reads over the brightest level.
void CHud::DrawPlace(const HudValues& values)
{
    const std::string line = hud::PlaceText(values.place, values.placeCount);
    // An empty place text draws neither the backing nor the text.
    if (line.empty()) {
        return;
    }
    // The backing follows the text's width in the large font plus 6 units on each side, starting
    // at x 154 for text at x 160.
    const int width = glutBitmapLength(kLargeFont, reinterpret_cast<const unsigned char*>(line.c_str()));
    DrawBacking(154, 562, width + 12, 24);
    CText::Get()->SetStyle(kLargeFont, 1.0f, 1.0f, 0.3f);
    PrintLine(160, 568, line);
}

void CHud::DrawDamageBar(float damage)
{
    DrawBacking(14, 34, 172, 21);
    CText::Get()->Print(20, 40, "%s", _("Dmg:"));
    DrawFrame(79, 37, 181, 50);
    glEnable(GL_BLEND);
    // The colour runs from green when undamaged to red at 100. At damage 50 it is (0.5, 0.5, 0).
    const float d = std::clamp(damage, 0.0f, 100.0f) / 100.0f;
    glColor4f(d, 1.0f - d, 0.0f, 0.9f);
    DrawRect(80, 38, hud::DamageBarWidth(damage), 12, true);
    glDisable(GL_BLEND);
}
