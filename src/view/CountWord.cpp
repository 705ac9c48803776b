// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/CountWord.h"

const char* CountWord(long long count, const char* one, const char* many)
{
    return count == 1 || count == -1 ? one : many;
}
