// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flow/RaceEndCountdown.h"

#include <algorithm>

void CRaceEndCountdown::Lower(float frameTime)
{
    // The fractions are kept, or fast frames would take off nothing.
    remainder += 100.0f * frameTime;
    const int whole = static_cast<int>(remainder);
    remainder -= static_cast<float>(whole);
    hundredths = std::max(0, hundredths - whole);
}

// The statistics are drawn over a frozen frame and keep what they show first, so they
// wait a little for the wins counted at the finish if those have not come yet.
bool CRaceEndCountdown::AwaitFinalScores(bool connected, bool finalScores, float frameTime)
{
    if (!connected || finalScores || waited >= kFinalScoresWaitLimit) {
        return false;
    }
    waited += frameTime;
    return true;
}
