// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key bindings and the gamepad's assignments in the settings file: read at start,
// written whole after every change on their screens ("key.thrust = up",
// "pad.climb = button 0", "pad.deadzone = 25").
// Threading: main thread only.
#pragma once

class CGamepad;
class CKeyBindings;
class CSettings;

namespace inputsettings {

void Load(const CSettings& settings, CKeyBindings& keys, CGamepad& pad);
void Store(CSettings& settings, const CKeyBindings& keys, const CGamepad& pad);

} // namespace inputsettings
