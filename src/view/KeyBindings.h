// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which key means what in play: one SDL key per action, the defaults being the keys the
// game always had. Bind swaps: the action that had the key takes the old key of the one
// rebound, so every action keeps a key and no key means two things. The menus do not read
// these (their arrows, Return and Escape are fixed); F2 and F3 stay the window's and the
// sound's everywhere and are refused, and so is Escape for anything but pause: Escape
// always pauses besides the pause key, so play can always be left.
// Stored as `key.<action> = <SDL key name>` (e.g. `key.thrust = up`); a bad name keeps
// the default with a log line.
//
//     CKeyBindings keys;
//     if (auto other = keys.Bind(KEY_THRUST, SDLK_w)) { /* *other now has "up" */ }
//     bool thrust = keyState[keys.Key(KEY_THRUST)];
//
// Threading: main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum EKeyAction : int {
    KEY_TURN_LEFT,
    KEY_TURN_RIGHT,
    KEY_THRUST,
    KEY_CLIMB,
    KEY_DESCEND,
    KEY_CAMERA_IN,
    KEY_CAMERA_OUT,
    KEY_CAMERA_UP,
    KEY_CAMERA_DOWN,
    KEY_PAUSE,
    KEY_HELP,
    KEY_CHAT,
    KEY_ACTION_COUNT,
};

class CKeyBindings {
public:
    CKeyBindings() { Defaults(); }

    void Defaults();
    int Key(EKeyAction action) const;
    // The action bound to `key`, if any.
    std::optional<EKeyAction> ActionOf(int key) const;
    // Whether `key` may be bound to `action` at all (a real key, not F2/F3, Escape only
    // for pause).
    static bool Bindable(EKeyAction action, int key);
    enum class EBindResult { BOUND, SWAPPED, REFUSED };
    // `swappedWith` names the action that gave up `key` (and took the old key) on SWAPPED.
    EBindResult Bind(EKeyAction action, int key, EKeyAction* swappedWith = nullptr);

    // The settings key ("key.thrust") and the German name on the screens ("Schub").
    static const char* SettingKey(EKeyAction action);
    static const char* ActionName(EKeyAction action);
    static int DefaultKey(EKeyAction action);
    // SDL's name of a key ("left ctrl"), what the settings file holds; empty for none.
    static std::string StoredName(int key);
    // A name as the settings hold it, any case; nullopt for a name SDL does not know.
    static std::optional<int> KeyFromName(std::string_view name);
    // The key as the player reads it: "Pfeil hoch", "Leertaste", "STRG links", "W".
    static std::string ShownName(int key);

    // From the stored values: `read(settingKey)` gives each action's text, if any. A bad
    // name or a key that cannot be bound keeps the current key and logs a line; keys
    // bound twice in the file are swapped in the order of the actions.
    template <typename Read>
    void Load(Read read)
    {
        for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
            const auto action = static_cast<EKeyAction>(i);
            if (const std::optional<std::string> text = read(SettingKey(action))) {
                LoadOne(action, *text);
            }
        }
    }

private:
    void LoadOne(EKeyAction action, const std::string& text);

    std::array<int, KEY_ACTION_COUNT> keys{};
};
