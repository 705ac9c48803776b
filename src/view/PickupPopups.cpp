// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/PickupPopups.h"

#include <algorithm>
#include <cmath>

namespace {

float Progress(const CPickupPopups::Popup& popup)
{
    return std::clamp(popup.age / CPickupPopups::kLifetime, 0.0f, 1.0f);
}

// Fast at first, slowing to a stop at the end.
float EaseOut(float t)
{
    return 1.0f - (1.0f - t) * (1.0f - t);
}

} // namespace

void CPickupPopups::Add(float x, float y, float z, int32_t points)
{
    if (static_cast<int>(live.size()) >= kMaxLive) {
        live.erase(live.begin());
    }
    live.push_back(Popup{x, y, z, 0.0f, points});
}

void CPickupPopups::Advance(float seconds)
{
    if (!(seconds > 0.0f)) {
        return;
    }
    for (Popup& popup : live) {
        popup.age += seconds;
    }
    std::erase_if(live, [](const Popup& popup) { return !(popup.age < kLifetime); });
}

float CPickupPopups::TextHeight(const Popup& popup)
{
    return popup.y + kTextLift + kRise * EaseOut(Progress(popup));
}

float CPickupPopups::TextAlpha(const Popup& popup)
{
    const float t = Progress(popup);
    if (t <= kSteadyShare) {
        return 1.0f;
    }
    return 1.0f - (t - kSteadyShare) / (1.0f - kSteadyShare);
}

std::string CPickupPopups::Label(const Popup& popup)
{
    if (popup.points <= 0) {
        return {};
    }
    // Appended rather than "+" + ...: g++ 12 at -O3 warns falsely about that expression.
    std::string label = "+";
    label += std::to_string(popup.points);
    return label;
}

CPickupPopups::Spark CPickupPopups::SparkOf(const Popup& popup, int i)
{
    // Directions spread evenly round the item by the golden angle, rising a little more
    // than they fall, so the burst reads as a sparkle rather than a cloud.
    constexpr float kGoldenAngle = 2.39996323f;
    const float n = static_cast<float>(kSparks);
    const float up = 0.8f - 1.3f * (static_cast<float>(i) + 0.5f) / n;
    const float around = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const float angle = kGoldenAngle * static_cast<float>(i);
    const float t = Progress(popup);
    const float reach = kSparkReach * EaseOut(t);
    Spark spark;
    spark.x = popup.x + reach * around * std::cos(angle);
    spark.y = popup.y + reach * up;
    spark.z = popup.z + reach * around * std::sin(angle);
    spark.size = 0.24f * (1.0f - 0.6f * t);
    spark.alpha = 1.0f - t;
    return spark;
}
