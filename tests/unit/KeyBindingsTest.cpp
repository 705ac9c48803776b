// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Key bindings and the gamepad's assignments without a window: today's keys as defaults,
// swaps that leave no action without a key, what is refused, and the settings file.
#include <SDL_joystick.h>
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/Settings.h"
#include "support/TempDir.h"
#include "view/Gamepad.h"
#include "view/InputSettings.h"
#include "view/KeyBindings.h"

namespace {

// A default-built CKeyBindings must give each action the listed key through Key and, the other way
// round, give the action back through ActionOf for that key, so the two lookups agree for every
// default.
TEST(KeyBindings, TheDefaultsAreTheKeysTheGameAlwaysHad)
{
    const CKeyBindings keys;
    const std::map<EKeyAction, int> expected = {
        {KEY_TURN_LEFT, SDLK_LEFT}, {KEY_TURN_RIGHT, SDLK_RIGHT}, {KEY_THRUST, SDLK_UP},    {KEY_CLIMB, SDLK_SPACE},
        {KEY_DESCEND, SDLK_LCTRL},  {KEY_CAMERA_IN, SDLK_w},      {KEY_CAMERA_OUT, SDLK_s}, {KEY_CAMERA_UP, SDLK_e},
        {KEY_CAMERA_DOWN, SDLK_d},  {KEY_PAUSE, SDLK_ESCAPE},     {KEY_HELP, SDLK_F1},      {KEY_CHAT, SDLK_t},
    };
    // Tying the table's size to KEY_ACTION_COUNT makes an action added without a row here fail at
    // once, instead of going unchecked by the loop.
    ASSERT_EQ(expected.size(), static_cast<size_t>(KEY_ACTION_COUNT));
    for (const auto& [action, key] : expected) {
        EXPECT_EQ(keys.Key(action), key) << CKeyBindings::ActionName(action);
        EXPECT_EQ(keys.ActionOf(key), action);
    }
}

// Each case starts from the defaults and checks the bind's result, where each key ended up, and
// that no key serves two actions afterwards.
TEST(KeyBindings, BindingSwapsRefusesTheFixedKeysAndKeepsEveryKeyOnce)
{
    struct Case {
        const char* what;
        EKeyAction action;
        int key;
        CKeyBindings::EBindResult result;
        std::optional<EKeyAction> swapped; // and it then holds the action's old key
    };
    using R = CKeyBindings::EBindResult;
    const Case cases[] = {
        {"a free key", KEY_THRUST, SDLK_k, R::BOUND, std::nullopt},
        {"its own key again", KEY_CLIMB, SDLK_SPACE, R::BOUND, std::nullopt},
        {"the camera's key", KEY_THRUST, SDLK_w, R::SWAPPED, KEY_CAMERA_IN},
        {"the help's key", KEY_CHAT, SDLK_F1, R::SWAPPED, KEY_HELP},
        {"pause to another key", KEY_PAUSE, SDLK_p, R::BOUND, std::nullopt},
        {"F2 stays the window's", KEY_THRUST, SDLK_F2, R::REFUSED, std::nullopt},
        {"F3 stays the sound's", KEY_HELP, SDLK_F3, R::REFUSED, std::nullopt},
        {"Escape is pause's only", KEY_THRUST, SDLK_ESCAPE, R::REFUSED, std::nullopt},
        {"nor can pause's Escape be swapped away", KEY_PAUSE, SDLK_UP, R::REFUSED, std::nullopt},
        {"no key", KEY_THRUST, SDLK_UNKNOWN, R::REFUSED, std::nullopt},
        {"beyond the keys", KEY_THRUST, SDLK_LAST, R::REFUSED, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps earlier binds from carrying over, so old is always the
        // action's default key.
        CKeyBindings keys;
        const int old = keys.Key(c.action);
        // KEY_ACTION_COUNT is no action, so other only reads as a real action when Bind has
        // written it; only the swapped cases look at it.
        EKeyAction other = KEY_ACTION_COUNT;
        EXPECT_EQ(keys.Bind(c.action, c.key, &other), c.result) << c.what;
        // A refused bind leaves the action on its old key, while both BOUND and SWAPPED leave it
        // on the requested one.
        EXPECT_EQ(keys.Key(c.action), c.result == R::REFUSED ? old : c.key) << c.what;
        if (c.swapped) {
            EXPECT_EQ(other, *c.swapped) << c.what;
            // For example, thrust to w gives thrust w and camera-in thrust's old key, up.
            EXPECT_EQ(keys.Key(*c.swapped), old) << c.what;
        }
        // A set's insert returns false in second for a key already seen, so any bind that left two
        // actions on one key fails here.
        std::set<int> seen;
        for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
            EXPECT_TRUE(seen.insert(keys.Key(static_cast<EKeyAction>(i))).second) << c.what << ": a key twice";
        }
        // Defaults must undo whatever the case bound, seen here on thrust, which several cases
        // rebind.
        keys.Defaults();
        EXPECT_EQ(keys.Key(KEY_THRUST), SDLK_UP);
    }
}

TEST(KeyBindings, NamesForTheFileAndForThePlayer)
{
    // The stored name is the lower-case form the settings file holds, and KeyFromName also takes
    // "Left Ctrl", so the lookup accepts other letter case; an unknown or empty name gives
    // nullopt.
    EXPECT_EQ(CKeyBindings::StoredName(SDLK_LCTRL), "left ctrl");
    EXPECT_EQ(CKeyBindings::KeyFromName("Left Ctrl"), SDLK_LCTRL);
    EXPECT_EQ(CKeyBindings::KeyFromName("up"), SDLK_UP);
    EXPECT_EQ(CKeyBindings::KeyFromName("no such key"), std::nullopt);
    EXPECT_EQ(CKeyBindings::KeyFromName(""), std::nullopt);
    // ShownName is the text for the player and differs from the stored name, as "STRG links"
    // against "left ctrl" shows.
    EXPECT_EQ(CKeyBindings::ShownName(SDLK_LCTRL), "STRG links");
    EXPECT_EQ(CKeyBindings::ShownName(SDLK_q), "Q");
    EXPECT_EQ(CKeyBindings::ShownName(SDLK_F1), "F1");
    // Every key SDL names comes back from its stored name.
    for (int key = SDLK_UNKNOWN + 1; key < SDLK_LAST; ++key) {
        // Keys without a stored name are skipped; every other key must come back from its own
        // name, so no two keys share one.
        const std::string name = CKeyBindings::StoredName(key);
        if (!name.empty()) {
            EXPECT_EQ(CKeyBindings::KeyFromName(name), key) << name;
        }
    }
}

TEST(Gamepad, StickAndDPadTurnAndThrustButtonsClimbAndDescendPastTheDeadZone)
{
    CGamepad pad;
    // Each helper builds a zeroed SDL_Event of one kind and returns what Feed reports: a PadInput
    // for a new press, nullopt otherwise.
    auto axis = [&pad](int index, int value) {
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.axis = static_cast<uint8_t>(index);
        event.jaxis.value = static_cast<int16_t>(value);
        return pad.Feed(event);
    };
    auto button = [&pad](int index, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.button = static_cast<uint8_t>(index);
        return pad.Feed(event);
    };
    auto hat = [&pad](int value) {
        SDL_Event event{};
        event.type = SDL_JOYHATMOTION;
        event.jhat.value = static_cast<uint8_t>(value);
        return pad.Feed(event);
    };
    // 25 % of the range is about 8191: inside it nothing counts.
    EXPECT_EQ(axis(0, -8000), std::nullopt);
    EXPECT_FALSE(pad.Held(PAD_TURN_LEFT));
    // -9000 lies past the dead zone, so it is a new press on axis 0's minus side and turn-left
    // becomes held.
    EXPECT_EQ(axis(0, -9000), (PadInput{PadInput::EKind::AXIS_MINUS, 0, 0}));
    EXPECT_TRUE(pad.Held(PAD_TURN_LEFT));
    EXPECT_EQ(axis(0, -20000), std::nullopt) << "further on is no new press";
    // Swinging straight to the other side is a new press on the plus side and releases turn-left
    // in the same event.
    EXPECT_EQ(axis(0, 30000), (PadInput{PadInput::EKind::AXIS_PLUS, 0, 0}));
    EXPECT_FALSE(pad.Held(PAD_TURN_LEFT));
    EXPECT_TRUE(pad.Held(PAD_TURN_RIGHT));
    axis(0, 0);
    // With axis 0 back at rest, axis 1 at full minus holds thrust by default.
    axis(1, -32768);
    EXPECT_TRUE(pad.Held(PAD_THRUST));
    // With no input, MenuKey gives SDLK_UNKNOWN.
    EXPECT_EQ(pad.MenuKey(std::nullopt), SDLK_UNKNOWN);
    EXPECT_EQ(button(0, true), (PadInput{PadInput::EKind::BUTTON, 0, 0}));
    EXPECT_TRUE(pad.Held(PAD_CLIMB));
    button(0, false);
    EXPECT_FALSE(pad.Held(PAD_CLIMB));
    button(1, true);
    EXPECT_TRUE(pad.Held(PAD_DESCEND));
    axis(1, 0);
    // The diagonal is reported as one HAT press with SDL_HAT_UP, yet Held shows both the left and
    // the up direction in effect.
    EXPECT_EQ(hat(SDL_HAT_LEFTUP), (PadInput{PadInput::EKind::HAT, 0, SDL_HAT_UP}));
    EXPECT_TRUE(pad.Held(PAD_TURN_LEFT));
    EXPECT_TRUE(pad.Held(PAD_THRUST));
    hat(SDL_HAT_CENTERED);
    EXPECT_FALSE(pad.Held(PAD_THRUST));
    // By the same reckoning as 25 % for about 8191, 50 % is about 16383, so -15000 now stays
    // inside the dead zone.
    pad.SetDeadZone(50);
    axis(0, -15000);
    EXPECT_FALSE(pad.Held(PAD_TURN_LEFT)) << "a wider dead zone";
    // Out of range: no crash, nothing held.
    EXPECT_EQ(button(200, true), std::nullopt);
    // An axis index out of range is ignored, like the button above.
    EXPECT_EQ(axis(99, 30000), std::nullopt);
}

TEST(Gamepad, ATriggerCountsFromItsRestAndPressesMapToMenuKeys)
{
    CGamepad pad;
    // Axis 2 rests at -32768, as a trigger does; after Reset, the rest position is where the dead
    // zone is counted from, so full minus is not a press.
    std::array<int, CGamepad::kMaxAxes> rest{};
    rest[2] = -32768;
    pad.Reset(rest);
    ASSERT_TRUE(pad.Assign(PAD_CLIMB, {PadInput::EKind::AXIS_PLUS, 2, 0}) == false);
    EXPECT_FALSE(pad.Held(PAD_CLIMB)) << "a trigger at rest";
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = 2;
    event.jaxis.value = 20000;
    // 20000 lies far from the rest at -32768, so it reports a new plus press on axis 2, and climb,
    // assigned to that input above, becomes held.
    EXPECT_EQ(pad.Feed(event), (PadInput{PadInput::EKind::AXIS_PLUS, 2, 0}));
    EXPECT_TRUE(pad.Held(PAD_CLIMB));

    using K = PadInput::EKind;
    struct Case {
        PadInput input;
        int key;
    };
    // Hat up and down and axis 1 give up and down, axis 0 gives left and right, buttons 0 and 1
    // give Return and Escape; the other buttons, axes and hats give no menu key.
    const Case cases[] = {
        {{K::HAT, 0, SDL_HAT_UP}, SDLK_UP},   {{K::HAT, 0, SDL_HAT_DOWN}, SDLK_DOWN},
        {{K::AXIS_MINUS, 1, 0}, SDLK_UP},     {{K::AXIS_PLUS, 1, 0}, SDLK_DOWN},
        {{K::AXIS_MINUS, 0, 0}, SDLK_LEFT},   {{K::AXIS_PLUS, 0, 0}, SDLK_RIGHT},
        {{K::BUTTON, 0, 0}, SDLK_RETURN},     {{K::BUTTON, 1, 0}, SDLK_ESCAPE},
        {{K::BUTTON, 7, 0}, SDLK_UNKNOWN},    {{K::BUTTON, 4, 0}, SDLK_UNKNOWN},
        {{K::AXIS_PLUS, 3, 0}, SDLK_UNKNOWN}, {{K::HAT, 1, SDL_HAT_UP}, SDLK_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad.MenuKey(c.input), c.key) << CGamepad::StoredName(c.input);
    }
    // Button 7 has no menu key, yet it counts as pause.
    EXPECT_TRUE(pad.IsPause(PadInput{K::BUTTON, 7, 0}));
}

TEST(Gamepad, InputNamesReadBackAndBadOnesAreRefused)
{
    using K = PadInput::EKind;
    for (const PadInput& input : {PadInput{K::BUTTON, 3, 0}, PadInput{K::AXIS_MINUS, 1, 0},
                                  PadInput{K::AXIS_PLUS, 15, 0}, PadInput{K::HAT, 0, SDL_HAT_LEFT}}) {
        // Each input must come back unchanged from its stored name, including axis 15 and a hat
        // direction.
        EXPECT_EQ(CGamepad::InputFromName(CGamepad::StoredName(input)), input) << CGamepad::StoredName(input);
    }
    // Each is refused: empty, no number, no digits, button 32, a negative number, an axis without
    // a sign, axis 16, a sign without a number, an unknown hat direction, hat 4, a trailing space,
    // an unknown word, and a number too large.
    for (const char* bad : {"", "button", "button x", "button 32", "button -1", "axis 1", "axis 16+", "axis +",
                            "hat 0 sideways", "hat 4 up", "button 1 ", "knopf 1", "button 99999999999"}) {
        EXPECT_EQ(CGamepad::InputFromName(bad), std::nullopt) << "'" << bad << "'";
    }
    // Shown names are the player's text, not the stored form.
    EXPECT_EQ(CGamepad::ShownName({K::HAT, 0, SDL_HAT_UP}), "Kreuz oben");
    EXPECT_EQ(CGamepad::ShownName({K::AXIS_MINUS, 1, 0}), "Achse 1 -");
}

// What the screens store is read back at the next start; a bad line keeps its default.
TEST(InputSettings, BindingsSurviveARestartAndBadLinesKeepTheirDefaults)
{
    const TempDir dir;
    {
        CSettings settings(dir.File("settings.cfg"));
        ASSERT_TRUE(settings.Load());
        CKeyBindings keys;
        CGamepad pad;
        keys.Bind(KEY_THRUST, SDLK_w);
        pad.Assign(PAD_CLIMB, {PadInput::EKind::AXIS_PLUS, 5, 0});
        pad.SetDeadZone(40);
        // The scope ends the settings object before the file is read back, so the checks below see
        // what Store and that object left on disk.
        inputsettings::Store(settings, keys, pad);
    }
    const std::string written = dir.Read("settings.cfg");
    EXPECT_NE(written.find("key.thrust = w\n"), std::string::npos) << written;
    // Binding thrust to w swapped, so camera-in took thrust's old key, up, and that is stored too.
    EXPECT_NE(written.find("key.camera_in = up\n"), std::string::npos) << written;
    EXPECT_NE(written.find("key.descend = left ctrl\n"), std::string::npos) << written;
    EXPECT_NE(written.find("pad.climb = axis 5+\n"), std::string::npos) << written;
    EXPECT_NE(written.find("pad.deadzone = 40\n"), std::string::npos) << written;

    // Fresh objects read the file back, so only what was written can make them match.
    CSettings again(dir.File("settings.cfg"));
    ASSERT_TRUE(again.Load());
    CKeyBindings keys;
    CGamepad pad;
    inputsettings::Load(again, keys, pad);
    EXPECT_EQ(keys.Key(KEY_THRUST), SDLK_w);
    EXPECT_EQ(keys.Key(KEY_CAMERA_IN), SDLK_UP);
    EXPECT_EQ(pad.Input(PAD_CLIMB), (PadInput{PadInput::EKind::AXIS_PLUS, 5, 0}));
    EXPECT_EQ(pad.DeadZone(), 40);

    // Every line but one is bad: an unknown name, F2 and Escape, which are refused, button 99 and
    // dead zone 95; x is named twice.
    dir.Write("bad.cfg", "key.thrust = warp drive\nkey.climb = f2\nkey.help = escape\nkey.descend = q\n"
                         "pad.climb = button 99\npad.deadzone = 95\nkey.turn_left = x\nkey.turn_right = x\n");
    CSettings bad(dir.File("bad.cfg"));
    bad.Load();
    testing::internal::CaptureStderr();
    inputsettings::Load(bad, keys, pad);
    const std::string log = testing::internal::GetCapturedStderr();
    // keys and pad still hold the values from the first file, yet a refused line yields the
    // default rather than that earlier value.
    EXPECT_EQ(keys.Key(KEY_THRUST), SDLK_UP) << "a name SDL does not know";
    EXPECT_EQ(keys.Key(KEY_CLIMB), SDLK_SPACE) << "F2 is the window's";
    EXPECT_EQ(keys.Key(KEY_HELP), SDLK_F1) << "Escape is pause's";
    EXPECT_EQ(keys.Key(KEY_DESCEND), SDLK_q);
    EXPECT_EQ(keys.Key(KEY_TURN_RIGHT), SDLK_x) << "a key twice: the later action has it";
    // turn_right taking x from turn_left works as a swap, so turn_left ends on turn_right's old
    // key, right.
    EXPECT_EQ(keys.Key(KEY_TURN_LEFT), SDLK_RIGHT);
    EXPECT_EQ(pad.Input(PAD_CLIMB), (PadInput{PadInput::EKind::BUTTON, 0, 0}));
    EXPECT_EQ(pad.DeadZone(), CGamepad::kDefaultDeadZone);
    // The log names the line, the bad value in quotes and the key that stays.
    EXPECT_NE(log.find("key.thrust = \"warp drive\" ist keine gueltige Taste, bleibt up"), std::string::npos) << log;
    EXPECT_NE(log.find("pad.deadzone"), std::string::npos) << log;
}

} // namespace
