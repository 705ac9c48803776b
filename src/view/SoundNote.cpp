// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/SoundNote.h"

#include <algorithm>

void CSoundNote::Show(bool soundOn)
{
    on = soundOn;
    left = kShowSeconds;
}

void CSoundNote::Advance(float frameTime)
{
    // Written as a comparison so a NaN counts as no time.
    if (frameTime > 0.0f) {
        left = std::max(0.0f, left - frameTime);
    }
}

const char* CSoundNote::Text() const
{
    if (left <= 0.0f) {
        return nullptr;
    }
    return on ? kOnText : kOffText;
}

float CSoundNote::Strength() const
{
    return std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
}
