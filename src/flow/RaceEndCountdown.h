// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The countdown between a race's end and its statistics, without a window: three seconds
// in hundredths, lowered by real time with the fractions kept, then a short wait for the
// wins counted at the finish when they have not come yet.
//
//     CRaceEndCountdown countdown;            // 300 hundredths
//     if (countdown.Running() || countdown.AwaitFinalScores(connected, final, frameTime)) {
//         ...draw "Rennen endet in" countdown.Hundredths() / 100...
//         countdown.Lower(frameTime);
//     }
//
// Threading: main thread only.
#pragma once

class CRaceEndCountdown {
public:
    static constexpr int kStartHundredths = 300;
    // How long, after the countdown, the statistics wait for the final wins (seconds).
    static constexpr float kFinalScoresWaitLimit = 5.0f;

    // The whole countdown and the wait ahead again.
    void Reset() { *this = CRaceEndCountdown(); }
    bool Running() const { return hundredths > 0; }
    // 100 hundredths a second of `frameTime`, never below 0.
    void Lower(float frameTime);
    // True while the ended countdown still waits for the final wins: connected, not come
    // yet and the wait's limit not reached; the wait then grows by `frameTime`.
    bool AwaitFinalScores(bool connected, bool finalScores, float frameTime);
    int Hundredths() const { return hundredths; }
    void SetHundredths(int left) { hundredths = left; }

private:
    int hundredths = kStartHundredths;
    float remainder = 0.0f; // hundredths not yet taken off
    float waited = 0.0f;    // seconds waited for the final wins
};
