// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer to a picked-up item: its points ("+100") rising from where it was taken and
// fading out over about a second, and a burst of sparks flying out of that place. Holds
// only ages and places; render/play draws them.
//
//     popups.Add(x, y, z, points);            // the moment the star is taken
//     per frame: popups.Advance(frameTime);   // then draw each of popups.Live()
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPickupPopups {
public:
    static constexpr float kLifetime = 1.0f; // seconds
    // The text starts this far above the item, clear of the taxi taking it, and climbs
    // kRise world units in its life.
    static constexpr float kTextLift = 0.45f;
    static constexpr float kRise = 1.2f;
    // Fully seen for this share of its life, then fading out.
    static constexpr float kSteadyShare = 0.4f;
    // More at once and the oldest goes first.
    static constexpr int kMaxLive = 6;
    static constexpr int kSparks = 16;
    static constexpr float kSparkReach = 0.9f; // world units from the centre at the end

    struct Popup {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float age = 0.0f;
        int32_t points = 0;
    };
    struct Spark {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float size = 0.0f;
        float alpha = 0.0f;
    };

    void Add(float x, float y, float z, int32_t points);
    // Ages every popup; those past their life are gone. A time that is not a positive
    // number changes nothing.
    void Advance(float seconds);
    void Clear() { live.clear(); }
    const std::vector<Popup>& Live() const { return live; }

    // The text: its base height, its opacity (1 to 0) and what it says ("+100"; nothing
    // for an item that gives no points).
    static float TextHeight(const Popup& popup);
    static float TextAlpha(const Popup& popup);
    static std::string Label(const Popup& popup);
    // Spark i of kSparks.
    static Spark SparkOf(const Popup& popup, int i);

private:
    std::vector<Popup> live;
};
