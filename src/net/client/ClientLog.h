// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's error lines, one per line on standard error, as the game's log has them.
// Threading: any thread (one fprintf per line).
#pragma once

#include <cstdio>

inline void LogClientError(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}
