// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/HudValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Language.h"

namespace {

template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

namespace hud {

int FrameRate(float frameTime)
{
    if (!(frameTime > 0.0f)) {
        return 0;
    }
    // In single precision, as the frame time is kept: 0.05 s gives 20, not 19.
    const float rate = 1.0f / frameTime;
    return rate >= 99.0f ? 99 : static_cast<int>(rate);
}

Clock ClockOf(float seconds)
{
    // Beyond a few years of play the minutes would not fit an int.
    if (!(seconds > 0.0f)) {
        return {};
    }
    seconds = std::min(seconds, 1.0e8f);
    Clock clock;
    clock.minutes = static_cast<int>(seconds / 60.0f);
    clock.seconds = static_cast<int>(seconds - 60.0f * static_cast<float>(clock.minutes));
    return clock;
}

int FuelBarWidth(float fuel)
{
    // Fuel goes below 0 while the taxi falls; the bar stays inside its frame.
    if (!(fuel > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::min(fuel, 100.0f));
}

int DamageBarWidth(float damage)
{
    if (!(damage > 0.0f)) {
        return 0;
    }
    // Damage keeps growing past 100 in the frame of the crash; the bar stays in its frame.
    return static_cast<int>(std::min(damage, 100.0f));
}

int GaugeBarHeight(float altitude)
{
    if (!(altitude > 0.0f)) {
        return 0;
    }
    // Below height 1 or above 5 the bar would leave the gauge: hold it at its ends.
    const float units = (altitude - 1.0f) * 0.25f * 100.0f;
    return static_cast<int>(std::clamp(units, 0.0f, 100.0f));
}

bool AdvanceBlink(float& clock, float frameTime, float period)
{
    clock += frameTime;
    if (!(clock >= period)) {
        return false;
    }
    if (period > 0.0f && clock >= 2.0f * period) {
        // Whatever a steady message left on the shared clock, blinking resumes its rhythm.
        clock = std::fmod(clock, 2.0f * period);
    }
    return true;
}

std::string FrameRateText(float frameTime)
{
    return Format("%d fps", FrameRate(frameTime));
}

std::string ClockText(float seconds)
{
    const Clock clock = ClockOf(seconds);
    return Format("%02d:%02d", clock.minutes, clock.seconds);
}

std::string LevelText(bool race, int levelNumber, int roundCount)
{
    return race ? Format(_("Level: %02d/%02d"), levelNumber + 1, roundCount) : Format(_("Level: %02d"), levelNumber);
}

std::string LivesText(int lives)
{
    return Format(_("Lives: %d"), lives);
}

std::string LifeLostText(int lives)
{
    const int left = lives - 1;
    if (left > 0) {
        return Format(ngettext("- Taxi verloren! Noch %d Leben -", "- Taxi verloren! Noch %d Leben -",
                               static_cast<unsigned long>(left)),
                      left);
    }
    return left == 0 ? _("- Taxi verloren! Jetzt kommt das letzte Leben -")
                     : _("- Taxi verloren! Das war das letzte Leben -");
}

std::string ScoreText(int itemScore)
{
    return Format(_("Score: %d"), itemScore);
}

std::string RankingText(size_t place, const RankingRow& row)
{
    return Format("#%d: %s (%d)", static_cast<int>(place) + 1, row.name.c_str(), row.wins);
}

} // namespace hud
