// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The colour that tells one racer from the others: the taxi's tint, its name label, its
// lines in the head-up display's ranking and in the statistics. Chosen from the player id
// out of a small palette of clearly different colours, none of them near the yellow of
// the own taxi, which stays untinted. Window-free.
//
//     if (const auto colour = RacerTint(id, ownId)) glColor3f(colour->r, colour->g, colour->b);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct RacerRgb {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};

inline constexpr size_t kRacerColourCount = 6;
// The yellow of the taxi's own paint, which no rival's colour comes near.
inline constexpr RacerRgb kOwnTaxiYellow{1.0f, 0.8f, 0.1f};

// Ids next to each other get different colours; ids a palette apart share one.
RacerRgb RacerColour(uint16_t id);
// No tint for the own taxi (it keeps its yellow), the racer's colour for any other.
std::optional<RacerRgb> RacerTint(uint16_t id, uint16_t ownId);
// How far apart two colours look, 0 for the same (plain RGB distance).
float ColourDistance(const RacerRgb& a, const RacerRgb& b);
