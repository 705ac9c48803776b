// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The banner that tells every racer how a round ended, for a few seconds over whatever
// comes next (the next round's countdown, the end countdown): "NAME gewinnt Runde 2!",
// "Du gewinnst Runde 2!" or "Runde 2: kein Sieger", with the winner's time beneath.
// Window-free; the game feeds it and src/render draws it.
//
//     banner.Announce(round + 1, outcome.won ? name : std::nullopt, own, seconds);
//     per frame: banner.Update(frameTime); if (banner.Showing()) draw Headline(), Detail()
//
// Threading: main thread only.
#pragma once

#include <optional>
#include <string>

class CRoundBanner {
public:
    static constexpr float kShowSeconds = 3.0f;

    // round counts from 1; winner is empty when every racer went out; seconds below zero
    // when the winner's time is not known.
    void Announce(int round, const std::optional<std::string>& winner, bool ownWin, float seconds);
    void Update(float frameTime);

    bool Showing() const { return left > 0.0f; }
    float Left() const { return left; }
    bool OwnWin() const { return ownWin; }
    const std::string& Headline() const { return headline; }
    // The winner's time ("Zeit: 23,4 Sekunden"), empty without one.
    const std::string& Detail() const { return detail; }

private:
    std::string headline;
    std::string detail;
    bool ownWin = false;
    float left = 0.0f;
};
