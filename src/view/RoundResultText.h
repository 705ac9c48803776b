// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lobby's line for one round of the race that ran, from the client's round log.
// Window-free.
#pragma once

#include <string>

#include "net/client/RoundLog.h"

namespace hud {
// "Runde 1: ANNA (23,4 s)", "Runde 2: kein Sieger", "Runde 3: Sieger unbekannt".
std::string RoundResultText(const RoundResult& result);
} // namespace hud
