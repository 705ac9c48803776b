// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word that goes with a count, in the player's language: the singular for one, the
// plural otherwise. Window-free; the screens print the number and the word. The German
// pair is the catalogue's message id (xgettext reads CountWord like ngettext).
//
//     Print("%s %d %s", _("Rennen startet in"), n, CountWord(n, "Sekunde", "Sekunden"));
#pragma once

// `one` for 1 and -1, `many` for every other count (0 included: "0 Punkte"), or their
// translations.
const char* CountWord(long long count, const char* one, const char* many);
