// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/KeyBindings.h"

#include <SDL_keyboard.h>
#include <SDL_keysym.h>

#include <cctype>
#include <cstdio>

#include "core/Language.h"

namespace {

// One row per key action: its settings key, its name for translation and its default key.
struct ActionRow {
    const char* settingKey;
    const char* name;
    int key;
};

// In the order of EKeyAction.
constexpr ActionRow kActions[KEY_ACTION_COUNT] = {
    {"key.turn_left", N_("Nach links drehen"), SDLK_LEFT},
    {"key.turn_right", N_("Nach rechts drehen"), SDLK_RIGHT},
    {"key.thrust", N_("Schub nach vorn"), SDLK_UP},
    {"key.climb", N_("Schub nach oben"), SDLK_SPACE},
    {"key.descend", N_("Schub nach unten"), SDLK_LCTRL},
    {"key.camera_in", N_("Kamerazoom +"), SDLK_w},
    {"key.camera_out", N_("Kamerazoom -"), SDLK_s},
    {"key.camera_up", N_("Kamerawinkel +"), SDLK_e},
    {"key.camera_down", N_("Kamerawinkel -"), SDLK_d},
    {"key.pause", N_("Menue (Pause)"), SDLK_ESCAPE},
    {"key.help", N_("Hilfe"), SDLK_F1},
    {"key.chat", N_("Chat (Rennen)"), SDLK_t},
};

// A key and the German name the help shows for it.
struct ShownRow {
    int key;
    const char* name;
};

// The keys the help always named in German; every other key by SDL's name, upper case.
constexpr ShownRow kShown[] = {
    {SDLK_UP, N_("Pfeil hoch")},      {SDLK_DOWN, N_("Pfeil runter")},     {SDLK_LEFT, N_("Pfeil links")},
    {SDLK_RIGHT, N_("Pfeil rechts")}, {SDLK_SPACE, N_("Leertaste")},       {SDLK_LCTRL, N_("STRG links")},
    {SDLK_RCTRL, N_("STRG rechts")},  {SDLK_LSHIFT, N_("Umschalt links")}, {SDLK_RSHIFT, N_("Umschalt rechts")},
    {SDLK_LALT, N_("Alt links")},     {SDLK_RALT, N_("Alt rechts")},       {SDLK_ESCAPE, N_("ESC")},
    {SDLK_RETURN, N_("Eingabe")},     {SDLK_BACKSPACE, N_("Ruecktaste")},  {SDLK_TAB, N_("Tabulator")},
};

// Compares case-insensitively and over the whole length: "SPACE" matches "space", but "spac" does
// not, because both strings must end together.
bool SameName(std::string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Guards each lookup in kActions and keys against a value outside the enum.
bool ValidAction(EKeyAction action)
{
    return action >= 0 && action < KEY_ACTION_COUNT;
}

} // namespace

// Takes each action's default key from kActions, in enum order.
void CKeyBindings::Defaults()
{
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        keys[static_cast<size_t>(i)] = kActions[i].key;
    }
}

// An action outside the enum yields SDLK_UNKNOWN.
int CKeyBindings::Key(EKeyAction action) const
{
    return ValidAction(action) ? keys[static_cast<size_t>(action)] : SDLK_UNKNOWN;
}

// Returns the first action bound to the key, or nothing. Bind swaps instead of duplicating, so the
// answer is unique as long as no two actions started on one key.
std::optional<EKeyAction> CKeyBindings::ActionOf(int key) const
{
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        if (keys[static_cast<size_t>(i)] == key) {
            return static_cast<EKeyAction>(i);
        }
    }
    return std::nullopt;
}

// Refuses anything outside SDL's key range, F2 and F3, and Escape for any action but pause.
bool CKeyBindings::Bindable(EKeyAction action, int key)
{
    if (!ValidAction(action) || key <= SDLK_UNKNOWN || key >= SDLK_LAST || key == SDLK_F2 || key == SDLK_F3) {
        return false;
    }
    return key != SDLK_ESCAPE || action == KEY_PAUSE;
}

// A key already held by another action is swapped: with thrust on Up, binding turn left to Up
// moves thrust to Left. The swap is refused when the other action may not take the old key. For
// example, binding pause to T while chat holds T would hand Escape to chat, so nothing changes.
CKeyBindings::EBindResult CKeyBindings::Bind(EKeyAction action, int key, EKeyAction* swappedWith)
{
    if (!Bindable(action, key)) {
        return EBindResult::REFUSED;
    }
    const int old = keys[static_cast<size_t>(action)];
    const std::optional<EKeyAction> holder = ActionOf(key);
    if (holder && *holder != action) {
        // The other action takes the old key; it must be allowed to (Escape is pause's only).
        if (!Bindable(*holder, old)) {
            return EBindResult::REFUSED;
        }
        keys[static_cast<size_t>(*holder)] = old;
        keys[static_cast<size_t>(action)] = key;
        if (swappedWith != nullptr) {
            *swappedWith = *holder;
        }
        return EBindResult::SWAPPED;
    }
    keys[static_cast<size_t>(action)] = key;
    return EBindResult::BOUND;
}

// An action outside the enum gives an empty key.
const char* CKeyBindings::SettingKey(EKeyAction action)
{
    return ValidAction(action) ? kActions[action].settingKey : "";
}

const char* CKeyBindings::ActionName(EKeyAction action)
{
    return ValidAction(action) ? _(kActions[action].name) : "";
}

// The key from kActions, independent of the current bindings.
int CKeyBindings::DefaultKey(EKeyAction action)
{
    return ValidAction(action) ? kActions[action].key : SDLK_UNKNOWN;
}

// SDL's own key name, which the settings store. It is empty when the key lies outside the range or
// SDL reports it as "unknown key".
std::string CKeyBindings::StoredName(int key)
{
    if (key <= SDLK_UNKNOWN || key >= SDLK_LAST) {
        return "";
    }
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(key));
    return name != nullptr && SDL_strcmp(name, "unknown key") != 0 ? name : "";
}

// Scans every SDL key for a matching name, so a setting written in any letter case still loads. An
// empty name gives nothing at once.
std::optional<int> CKeyBindings::KeyFromName(std::string_view name)
{
    if (name.empty()) {
        return std::nullopt;
    }
    for (int key = SDLK_UNKNOWN + 1; key < SDLK_LAST; ++key) {
        const std::string known = StoredName(key);
        if (!known.empty() && SameName(name, known.c_str())) {
            return key;
        }
    }
    return std::nullopt;
}

// The German names from kShown come first. Any other key gets SDL's name in upper case ("W" for
// w), and a key without a name gets "?".
std::string CKeyBindings::ShownName(int key)
{
    for (const ShownRow& row : kShown) {
        if (row.key == key) {
            return _(row.name);
        }
    }
    std::string name = StoredName(key);
    if (name.empty()) {
        return "?";
    }
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// Text that names no key, or a key this action may not take, is logged and the current binding
// stays. A valid key goes through Bind, so an action already holding it swaps to this action's
// former key.
void CKeyBindings::LoadOne(EKeyAction action, const std::string& text)
{
    const std::optional<int> key = KeyFromName(text);
    if (!key || !Bindable(action, *key)) {
        std::fprintf(stderr, "Einstellungen: %s = \"%s\" ist keine gueltige Taste, bleibt %s\n", SettingKey(action),
                     text.c_str(), StoredName(Key(action)).c_str());
        return;
    }
    Bind(action, *key);
}
