// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/Gamepad.h"

#include <SDL_joystick.h>
#include <SDL_keysym.h>

#include <cstdio>
#include <cstdlib>

#include "core/Language.h"

namespace {

using EKind = PadInput::EKind;

// One row per action: its settings key, its name marked for translation (translated in ActionName)
// and its default input. kActions is indexed by EPadAction value, so the rows must stay in the
// enum's order.
struct ActionRow {
    const char* settingKey;
    const char* name;
    PadInput input;
};

// Left stick turns and thrusts (up is the negative side), A climbs, B descends, Start
// pauses: the usual numbering of a pad's first buttons.
constexpr ActionRow kActions[PAD_ACTION_COUNT] = {
    {"pad.turn_left", N_("Nach links drehen"), {EKind::AXIS_MINUS, 0, 0}},
    {"pad.turn_right", N_("Nach rechts drehen"), {EKind::AXIS_PLUS, 0, 0}},
    {"pad.thrust", N_("Schub nach vorn"), {EKind::AXIS_MINUS, 1, 0}},
    {"pad.climb", N_("Schub nach oben"), {EKind::BUTTON, 0, 0}},
    {"pad.descend", N_("Schub nach unten"), {EKind::BUTTON, 1, 0}},
    {"pad.pause", N_("Menue (Pause)"), {EKind::BUTTON, 7, 0}},
};

// The D-pad's fixed meaning in play, besides the assigned inputs.
constexpr PadInput kHatTurnLeft = {EKind::HAT, 0, SDL_HAT_LEFT};
// These work only on hat 0 and only in Held; they are not assignments, so Assign never moves them
// and the D-pad turns and thrusts whatever those actions are bound to.
constexpr PadInput kHatTurnRight = {EKind::HAT, 0, SDL_HAT_RIGHT};
constexpr PadInput kHatThrust = {EKind::HAT, 0, SDL_HAT_UP};

// The word each hat direction has in the settings and its translatable shown word; an input's
// hatDirection is valid only when it equals one of these four single directions, so a diagonal is
// never stored or assigned.
struct HatName {
    int direction;
    const char* stored;
    const char* shown;
};
constexpr HatName kHatNames[] = {
    {SDL_HAT_UP, "up", N_("oben")},
    {SDL_HAT_RIGHT, "right", N_("rechts")},
    {SDL_HAT_DOWN, "down", N_("unten")},
    {SDL_HAT_LEFT, "left", N_("links")},
};

// The largest value SDL reports for an axis; the dead zone is a percent of it.
constexpr int kAxisRange = 32767;
// A rest beyond this is an axis resting at one end: a trigger.
constexpr int kTriggerRest = 16384;

// Guards every index into inputs and kActions; outside 0..PAD_ACTION_COUNT-1 the callers return
// false or an empty string.
bool ValidAction(EPadAction action)
{
    return action >= 0 && action < PAD_ACTION_COUNT;
}

// Checks the index against the array sizes before any lookup into buttons, axes or hats uses it; a
// hat must also name exactly one direction, so hatDirection 0 or a diagonal fails.
bool ValidInput(const PadInput& input)
{
    switch (input.kind) {
    case EKind::BUTTON: return input.index >= 0 && input.index < CGamepad::kMaxButtons;
    case EKind::AXIS_MINUS:
    case EKind::AXIS_PLUS: return input.index >= 0 && input.index < CGamepad::kMaxAxes;
    case EKind::HAT:
        if (input.index < 0 || input.index >= CGamepad::kMaxHats) {
            return false;
        }
        for (const HatName& hat : kHatNames) {
            if (hat.direction == input.hatDirection) {
                return true;
            }
        }
        return false;
    }
    return false;
}

// A whole number from text, nothing else in it.
std::optional<int> Number(std::string_view text)
{
    // At most three digits keeps the value within 999, so it cannot overflow; a sign, a space or
    // any other character fails, while leading zeros pass ("007" is 7).
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Restores each action's default input and the dead zone; the rests and the current axis, button
// and hat states are untouched.
void CGamepad::Defaults()
{
    for (int i = 0; i < PAD_ACTION_COUNT; ++i) {
        inputs[static_cast<size_t>(i)] = kActions[i].input;
    }
    deadZone = kDefaultDeadZone;
}

// Starting each axis at its rest makes AxisSide read 0 until it moves, so a trigger resting at one
// end is not taken as pushed; buttons start released and hats centred.
void CGamepad::Reset(const std::array<int, kMaxAxes>& rest)
{
    rests = rest;
    axes = rest;
    buttons.fill(false);
    hats.fill(0);
}

int CGamepad::AxisSide(int axis) const
{
    if (axis < 0 || axis >= kMaxAxes) {
        return 0;
    }
    const int rest = rests[static_cast<size_t>(axis)];
    int moved = axes[static_cast<size_t>(axis)];
    // A rest beyond half the range marks a trigger: its halved distance from rest is never
    // negative, so it can only give +1. Example: rest -32768, value 32767 gives 65535 / 2 = 32767.
    if (rest > kTriggerRest || rest < -kTriggerRest) {
        // A trigger travels the whole range one way: half of it counts as the stick's.
        moved = std::abs(moved - rest) / 2;
    }
    // Example: deadZone 25 gives 32767 * 25 / 100 = 8191; a stick at 8000 reads 0, at 9000 reads 1
    // and at -9000 reads -1.
    const int threshold = kAxisRange * deadZone / 100;
    return moved > threshold ? 1 : (moved < -threshold ? -1 : 0);
}

bool CGamepad::IsActive(const PadInput& input) const
{
    if (!ValidInput(input)) {
        return false;
    }
    switch (input.kind) {
    case EKind::BUTTON: return buttons[static_cast<size_t>(input.index)];
    case EKind::AXIS_MINUS: return AxisSide(input.index) < 0;
    case EKind::AXIS_PLUS: return AxisSide(input.index) > 0;
    // Hat values are SDL's bit flags, so a diagonal such as up and right together is active for
    // both directions.
    case EKind::HAT: return (hats[static_cast<size_t>(input.index)] & input.hatDirection) != 0;
    }
    return false;
}

// Updates the stored state from one joystick event and returns an input only when it has just
// become active: a held button, a stick staying on one side or a repeated hat value returns
// nothing. Other events and indexes beyond the arrays change nothing.
std::optional<PadInput> CGamepad::Feed(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const PadInput input = {EKind::BUTTON, event.jbutton.button, 0};
        if (!ValidInput(input)) {
            return std::nullopt;
        }
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        const bool was = buttons[static_cast<size_t>(input.index)];
        buttons[static_cast<size_t>(input.index)] = down;
        // Only the press edge is reported; a release updates the state and yields nothing.
        return down && !was ? std::optional<PadInput>(input) : std::nullopt;
    }
    case SDL_JOYAXISMOTION: {
        const int axis = event.jaxis.axis;
        // SDL's axis number is unsigned, so only the upper bound needs checking.
        if (axis >= kMaxAxes) {
            return std::nullopt;
        }
        const int before = AxisSide(axis);
        axes[static_cast<size_t>(axis)] = event.jaxis.value;
        const int after = AxisSide(axis);
        // Comparing the sides before and after the new value: going from -1 straight to +1 reports
        // the plus side, while going back into the dead zone reports nothing.
        if (after == 0 || after == before) {
            return std::nullopt;
        }
        return PadInput{after < 0 ? EKind::AXIS_MINUS : EKind::AXIS_PLUS, axis, 0};
    }
    case SDL_JOYHATMOTION: {
        const int hat = event.jhat.hat;
        if (hat >= kMaxHats) {
            return std::nullopt;
        }
        const int before = hats[static_cast<size_t>(hat)];
        hats[static_cast<size_t>(hat)] = event.jhat.value;
        // The first newly set direction in the order up, right, down, left is reported: going from
        // up to up-and-right reports right, and from centre straight to a diagonal reports its
        // vertical direction.
        for (const HatName& name : kHatNames) {
            if ((event.jhat.value & name.direction) != 0 && (before & name.direction) == 0) {
                return PadInput{EKind::HAT, hat, name.direction};
            }
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// True when the action's assigned input is active; turning and forward thrust also accept hat 0's
// left, right and up.
bool CGamepad::Held(EPadAction action) const
{
    if (!ValidAction(action)) {
        return false;
    }
    if (IsActive(inputs[static_cast<size_t>(action)])) {
        return true;
    }
    switch (action) {
    case PAD_TURN_LEFT: return IsActive(kHatTurnLeft);
    case PAD_TURN_RIGHT: return IsActive(kHatTurnRight);
    case PAD_THRUST: return IsActive(kHatThrust);
    default: return false;
    }
}

// Menu navigation uses fixed inputs, whatever the play bindings: hat 0 and stick axes 0 and 1 give
// arrow keys (axis 1's minus side is up), button 0 Return and button 1 Escape. SDLK_UNKNOWN means
// no menu meaning.
int CGamepad::MenuKey(const std::optional<PadInput>& pressed) const
{
    if (!pressed) {
        return SDLK_UNKNOWN;
    }
    const PadInput& input = *pressed;
    if (input.kind == EKind::HAT && input.index == 0) {
        switch (input.hatDirection) {
        case SDL_HAT_UP: return SDLK_UP;
        case SDL_HAT_DOWN: return SDLK_DOWN;
        case SDL_HAT_LEFT: return SDLK_LEFT;
        case SDL_HAT_RIGHT: return SDLK_RIGHT;
        default: return SDLK_UNKNOWN;
        }
    }
    if ((input.kind == EKind::AXIS_MINUS || input.kind == EKind::AXIS_PLUS) && input.index <= 1) {
        const bool minus = input.kind == EKind::AXIS_MINUS;
        if (input.index == 0) {
            return minus ? SDLK_LEFT : SDLK_RIGHT;
        }
        return minus ? SDLK_UP : SDLK_DOWN;
    }
    if (input == PadInput{EKind::BUTTON, 0, 0}) {
        return SDLK_RETURN;
    }
    if (input == PadInput{EKind::BUTTON, 1, 0}) {
        return SDLK_ESCAPE;
    }
    return SDLK_UNKNOWN;
}

// Pause follows the player's binding and compares the whole input, so a hat press matches only the
// same hat and direction.
bool CGamepad::IsPause(const std::optional<PadInput>& pressed) const
{
    return pressed && *pressed == inputs[PAD_PAUSE];
}

// An input already bound to another action is swapped: that action gets this action's old input,
// swappedWith is set if given, and the result is true. Without a clash the input is just set and
// the result is false; an invalid action or input changes nothing. Example with the defaults:
// giving climb button 1 moves button 0 to descend.
bool CGamepad::Assign(EPadAction action, const PadInput& input, EPadAction* swappedWith)
{
    if (!ValidAction(action) || !ValidInput(input)) {
        return false;
    }
    const PadInput old = inputs[static_cast<size_t>(action)];
    for (int i = 0; i < PAD_ACTION_COUNT; ++i) {
        if (i != action && inputs[static_cast<size_t>(i)] == input) {
            inputs[static_cast<size_t>(i)] = old;
            if (swappedWith != nullptr) {
                *swappedWith = static_cast<EPadAction>(i);
            }
            inputs[static_cast<size_t>(action)] = input;
            return true;
        }
    }
    inputs[static_cast<size_t>(action)] = input;
    return false;
}

// Clamped to 5..90, while LoadDeadZone refuses a value outside that range and keeps the current
// one.
void CGamepad::SetDeadZone(int percent)
{
    deadZone = percent < 5 ? 5 : (percent > 90 ? 90 : percent);
}

// An invalid action gives an empty string here and in ActionName, never a null pointer.
const char* CGamepad::SettingKey(EPadAction action)
{
    return ValidAction(action) ? kActions[action].settingKey : "";
}

const char* CGamepad::ActionName(EPadAction action)
{
    return ValidAction(action) ? _(kActions[action].name) : "";
}

// The settings text, such as "button 3", "axis 1-" or "hat 0 up"; InputFromName reads it back to
// the same input when the index has at most three digits. An invalid input gives an empty string.
std::string CGamepad::StoredName(const PadInput& input)
{
    if (!ValidInput(input)) {
        return "";
    }
    const std::string index = std::to_string(input.index);
    switch (input.kind) {
    case EKind::BUTTON: return "button " + index;
    case EKind::AXIS_MINUS: return "axis " + index + "-";
    case EKind::AXIS_PLUS: return "axis " + index + "+";
    case EKind::HAT:
        for (const HatName& hat : kHatNames) {
            if (hat.direction == input.hatDirection) {
                return "hat " + index + " " + hat.stored;
            }
        }
        break;
    }
    return "";
}

std::optional<PadInput> CGamepad::InputFromName(std::string_view name)
{
    PadInput input;
    if (name.starts_with("button ")) {
        const std::optional<int> index = Number(name.substr(7));
        if (!index) {
            return std::nullopt;
        }
        input = {EKind::BUTTON, *index, 0};
    } else if (name.starts_with("axis ") && name.size() > 6 && (name.back() == '-' || name.back() == '+')) {
        const std::optional<int> index = Number(name.substr(5, name.size() - 6));
        if (!index) {
            return std::nullopt;
        }
        input = {name.back() == '-' ? EKind::AXIS_MINUS : EKind::AXIS_PLUS, *index, 0};
    } else if (name.starts_with("hat ")) {
        // The index ends at the next space: "hat 0 up" finds it at 5, giving index "0" and
        // direction "up".
        const size_t space = name.find(' ', 4);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<int> index = Number(name.substr(4, space - 4));
        const std::string_view direction = name.substr(space + 1);
        if (!index) {
            return std::nullopt;
        }
        input = {EKind::HAT, *index, 0};
        // An unknown direction leaves hatDirection 0, which ValidInput below rejects.
        for (const HatName& hat : kHatNames) {
            if (direction == hat.stored) {
                input.hatDirection = hat.direction;
            }
        }
    } else {
        return std::nullopt;
    }
    // This also refuses indexes beyond the pad's limits, which Number alone allows up to 999.
    return ValidInput(input) ? std::optional<PadInput>(input) : std::nullopt;
}

// The translated name shown to the player; hat 0 is shown without its number ("Kreuz oben" against
// "Kreuz 1 oben"). snprintf cuts a translation too long for the 48-byte buffer.
std::string CGamepad::ShownName(const PadInput& input)
{
    if (!ValidInput(input)) {
        return "?";
    }
    char text[48] = "?";
    switch (input.kind) {
    case EKind::BUTTON: std::snprintf(text, sizeof text, _("Knopf %d"), input.index); break;
    case EKind::AXIS_MINUS: std::snprintf(text, sizeof text, _("Achse %d -"), input.index); break;
    case EKind::AXIS_PLUS: std::snprintf(text, sizeof text, _("Achse %d +"), input.index); break;
    case EKind::HAT:
        for (const HatName& hat : kHatNames) {
            if (hat.direction == input.hatDirection) {
                if (input.index == 0) {
                    std::snprintf(text, sizeof text, _("Kreuz %s"), _(hat.shown));
                } else {
                    std::snprintf(text, sizeof text, _("Kreuz %d %s"), input.index, _(hat.shown));
                }
            }
        }
        break;
    }
    return text;
}

// A name that does not parse is reported on stderr and the current input kept; a valid one goes
// through Assign, so it can swap with an action loaded earlier, and the loading order decides a
// clash.
void CGamepad::LoadOne(EPadAction action, const std::string& text)
{
    const std::optional<PadInput> input = InputFromName(text);
    if (!input) {
        std::fprintf(stderr, "Einstellungen: %s = \"%s\" ist keine gueltige Gamepad-Eingabe, bleibt %s\n",
                     SettingKey(action), text.c_str(), StoredName(Input(action)).c_str());
        return;
    }
    Assign(action, *input);
}

// Takes the same 5..90 range SetDeadZone clamps to, but a value outside it, or one that is not a
// plain number, is reported and ignored.
void CGamepad::LoadDeadZone(const std::string& text)
{
    const std::optional<int> percent = Number(text);
    if (!percent || *percent < 5 || *percent > 90) {
        std::fprintf(stderr, "Einstellungen: %s = \"%s\" ist kein Wert von 5 bis 90, bleibt %d\n", kDeadZoneKey,
                     text.c_str(), deadZone);
        return;
    }
    deadZone = *percent;
}
