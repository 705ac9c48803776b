// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/JoinRefusal.h"

#include "core/Language.h"
#include "net/WireRecords.h"

const char* JoinRefusalText(const GameInfo& listed)
{
    // The server checks the password first, and a game listed full may still free a
    // bot's seat: a password game's refusal is most likely the password.
    if (listed.hasPassword != 0) {
        return _("Falsches Passwort!");
    }
    if (listed.playerCount >= listed.maxPlayers) {
        return _("Spiel ist voll!");
    }
    return _("Fehler beim Beitreten!");
}
