// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Waiting on a condition instead of sleeping: polls until it holds or the time is up.
// Generous limits cost nothing when things go well; on a busy machine they save a flake.
#pragma once

#include <chrono>
#include <thread>

// True as soon as the condition holds; false once the limit has passed without it.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5),
                std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}
