// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's error lines, one per line on standard error, as the game's log has them.
// Threading: any thread (one stdio call per line).
#pragma once

#include <cstdio>

#include "core/Log.h"

inline void LogClientError(const char* line)
{
    logging::Write(ELogLevel::Error, "client", "%s\n", line);
}
