// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/CountWord.h"

#include <libintl.h>

const char* CountWord(long long count, const char* one, const char* many)
{
    // The rule of German and English alike; ngettext applies the catalogue's own.
    return ngettext(one, many, count == 1 || count == -1 ? 1 : 2);
}
