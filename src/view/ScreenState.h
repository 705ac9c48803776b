// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main loop shows in each pass (the screen) and how that screen relates to a
// game in progress (the mode). One small value owned by the game and passed by reference
// to whoever may change it (menus, the game's own keys and round flow); a change takes
// effect on the next pass. The network's game state (waiting, running, finished) is a
// different thing: see net/WireRecords.h.
// Threading: main thread only.
#pragma once

// The values are fixed; an int underneath, so a screen compares with a plain number.
enum EScreen : int {
    STATE_MAIN_MENU = 0,
    STATE_PAUSE = 1,
    STATE_HELP = 2,
    STATE_LEVEL_SELECT = 3,
    STATE_MULTIPLAYER = 4,
    STATE_RACE_LEVELS = 5,
    STATE_INTERNET_SERVER = 6,
    STATE_CREATE_OPTIONS = 7,
    STATE_PLAYER_SETTINGS = 8,
    STATE_GAME_OVER = 9,
    STATE_LEVEL_COMPLETE = 10,
    STATE_ALL_LEVELS_DONE = 11,
    STATE_JOIN = 12,
    STATE_PASSWORD = 13,
    STATE_LOBBY = 14,
    STATE_UNUSED = 15, // shows nothing and handles no key; nothing sets it
    STATE_STATISTICS = 16,
    STATE_CREDITS = 17,
    STATE_IN_GAME = 18,
    STATE_QUIT = 19,
    STATE_OPTIONS = 20,  // from the main menu or the pause menu
    STATE_CONTROLS = 21, // the key bindings, from the options
    STATE_GAMEPAD = 22,  // the gamepad, from the options
};

enum EScreenMode : int {
    MODE_NONE = 0,
    MODE_PLAYING = 1,
    MODE_INTERRUPTED = 2,
};

struct ScreenState {
    EScreen state = STATE_MAIN_MENU;
    EScreenMode mode = MODE_NONE;

    void Set(EScreen newState, EScreenMode newMode)
    {
        state = newState;
        mode = newMode;
    }
};
