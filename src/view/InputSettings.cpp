// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/InputSettings.h"

#include <string>

#include "core/Settings.h"
#include "view/Gamepad.h"
#include "view/KeyBindings.h"

namespace inputsettings {

// Both sets are reset to their defaults before loading, so a key missing from the file gets its
// default rather than a value kept from earlier. The same reader serves the keys and the pad,
// since both ask for text by setting key.
void Load(const CSettings& settings, CKeyBindings& keys, CGamepad& pad)
{
    const auto read = [&settings](const char* key) { return settings.Get(key); };
    keys.Defaults();
    keys.Load(read);
    pad.Defaults();
    pad.Load(read);
}

// Writes every action of both sets and the dead zone, whether changed or not, so the file always
// holds the full assignment.
void Store(CSettings& settings, const CKeyBindings& keys, const CGamepad& pad)
{
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        const auto action = static_cast<EKeyAction>(i);
        settings.Set(CKeyBindings::SettingKey(action), CKeyBindings::StoredName(keys.Key(action)));
    }
    for (int i = 0; i < PAD_ACTION_COUNT; ++i) {
        const auto action = static_cast<EPadAction>(i);
        settings.Set(CGamepad::SettingKey(action), CGamepad::StoredName(pad.Input(action)));
    }
    settings.Set(CGamepad::kDeadZoneKey, std::to_string(pad.DeadZone()));
}

} // namespace inputsettings
