// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first joystick's state and what its inputs mean, without a window: fed with SDL's
// joystick events, it answers which play actions are held and turns a fresh press into a
// menu key. An input is a button, one direction of an axis or a direction of a hat. Each
// play action has one assigned input (the assignment screen changes it); the first hat
// (the D-pad) always turns and thrusts as well. An axis counts once it leaves the dead
// zone (a share of its range, 25 % unless set); an axis resting at one end (an analogue
// trigger) counts from its rest. In menus the D-pad or the left stick moves, button 0 (A)
// is Return, button 1 (B) is Escape; the pause input only resumes from the pause menu
// (the menu's own choice: on the main menu Escape would end the program). Stored as `pad.<action> =
// button 3`, `axis 1-`, `axis 2+` or `hat 0 up`, and `pad.deadzone = 25`.
//
//     std::optional<PadInput> pressed = pad.Feed(event); // once per event, in order
//     if (pad.Held(PAD_THRUST)) ...
//     int key = pad.MenuKey(pressed);                    // SDLK_UP... or SDLK_UNKNOWN
//
// Threading: main thread only.
#pragma once

#include <SDL_events.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum EPadAction : int {
    PAD_TURN_LEFT,
    PAD_TURN_RIGHT,
    PAD_THRUST,
    PAD_CLIMB,
    PAD_DESCEND,
    PAD_PAUSE,
    PAD_ACTION_COUNT,
};

struct PadInput {
    enum class EKind { BUTTON, AXIS_MINUS, AXIS_PLUS, HAT };
    EKind kind = EKind::BUTTON;
    int index = 0;
    int hatDirection = 0; // SDL_HAT_UP, _RIGHT, _DOWN or _LEFT for a hat

    bool operator==(const PadInput&) const = default;
};

class CGamepad {
public:
    static constexpr int kMaxAxes = 16;
    static constexpr int kMaxButtons = 32;
    static constexpr int kMaxHats = 4;
    static constexpr int kDefaultDeadZone = 25;

    CGamepad() { Defaults(); }

    // Assignments and dead zone as they come.
    void Defaults();
    // Everything let go; `rest` holds where each axis rests (read from the pad when it is
    // opened), so a trigger resting at one end does not count as pressed.
    void Reset(const std::array<int, kMaxAxes>& rest = {});

    // One joystick event (other events are ignored): the state follows it, and the input
    // it newly pressed, if any, comes back.
    std::optional<PadInput> Feed(const SDL_Event& event);
    bool Held(EPadAction action) const;
    bool IsActive(const PadInput& input) const;
    // The menu key a fresh press stands for, SDLK_UNKNOWN for none.
    int MenuKey(const std::optional<PadInput>& pressed) const;
    bool IsPause(const std::optional<PadInput>& pressed) const;

    const PadInput& Input(EPadAction action) const { return inputs[static_cast<size_t>(action)]; }
    // Another action holding `input` swaps to this one's old input; it is named in
    // `swappedWith` (true comes back then).
    bool Assign(EPadAction action, const PadInput& input, EPadAction* swappedWith = nullptr);
    int DeadZone() const { return deadZone; }
    // Percent of the axis range, 5..90.
    void SetDeadZone(int percent);

    static const char* SettingKey(EPadAction action);
    static const char* ActionName(EPadAction action);
    // "button 3", "axis 1-", "hat 0 up": what the settings hold.
    static std::string StoredName(const PadInput& input);
    static std::optional<PadInput> InputFromName(std::string_view name);
    // As the screen shows it: "Knopf 3", "Achse 1 -", "Kreuz oben".
    static std::string ShownName(const PadInput& input);

    // From the stored values (`read(key)` gives the text, if any); bad ones keep the
    // default with a log line.
    template <typename Read>
    void Load(Read read)
    {
        for (int i = 0; i < PAD_ACTION_COUNT; ++i) {
            const auto action = static_cast<EPadAction>(i);
            if (const std::optional<std::string> text = read(SettingKey(action))) {
                LoadOne(action, *text);
            }
        }
        if (const std::optional<std::string> text = read(kDeadZoneKey)) {
            LoadDeadZone(*text);
        }
    }
    static constexpr const char* kDeadZoneKey = "pad.deadzone";

private:
    void LoadOne(EPadAction action, const std::string& text);
    void LoadDeadZone(const std::string& text);
    // -1, 0 or +1: the axis's side beyond the dead zone.
    int AxisSide(int axis) const;

    std::array<PadInput, PAD_ACTION_COUNT> inputs{};
    int deadZone = kDefaultDeadZone;
    std::array<int, kMaxAxes> axes{};
    std::array<int, kMaxAxes> rests{};
    std::array<bool, kMaxButtons> buttons{};
    std::array<int, kMaxHats> hats{};
};
