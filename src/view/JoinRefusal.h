// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Why a join was likely refused. The server's answer says only "refused"; the game list
// the player chose from tells the likely reason. Window-free.
#pragma once

struct GameInfo;

// "Falsches Passwort!" when the listed game has a password, "Spiel ist voll!" when it had
// no free place, otherwise "Fehler beim Beitreten!".
const char* JoinRefusalText(const GameInfo& listed);
