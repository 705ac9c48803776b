// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu's two tables, local to src/menu: what each screen state shows and does, and
// where Escape leads from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/Language.h"
#include "render/Text.h"
#include "render/menu/GameMenu.h"

enum class EMenuFrame {
    MENU,  // title, content, entries one below the other from (x, y)
    TEXT,  // title, a white text block, entries side by side on the line y
    LOBBY, // title with the game's name, content, entries side by side on the line y
};

enum class EMenuBackdrop {
    TAXI,    // screen cleared, the taxi spinning behind
    GAME,    // the frozen game behind a dim box
    BY_MODE, // GAME when opened from a game (mode not MODE_NONE), TAXI otherwise
};

struct CGameMenu::Screen {
    EMenuFrame frame;
    const char* title;
    int x; // first entry
    int y;
    EMenuBackdrop backdrop;
    void (CGameMenu::*draw)();
    void (CGameMenu::*activate)(int entry);
};

enum class EModeTest {
    ANY,
    INTERRUPTED,
    NOT_INTERRUPTED,
};

struct CGameMenu::EscapeRule {
    EScreen state;
    EModeTest modeTest;
    EScreen newState;
    std::optional<EScreenMode> newMode; // none: unchanged
    bool resetDim;
};

// A screen whose Escape chooses its own way back, the entry Return would choose.
enum class EBackAt {
    FIRST,
    LAST,
};

struct CGameMenu::BackEntry {
    EScreen state;
    EBackAt at;
};

// A line of a screen's text block, printed in the current text style.
struct TextLine {
    int x;
    int y;
    const char* text;
};

// Fonts and colours of the screens' content.
enum class ETextStyle {
    SMALL_WHITE,
    SMALL_GREEN,
    SMALL_BRIGHT_GREEN,
    SMALL_GREY,
    FIELD_RED,
    FIELD_BRIGHT_GREEN,
};
void SetTextStyle(ETextStyle style);

// A text field's box at (x, y), 20 high, with its value (one asterisk per character
// when masked) in the field font.
void DrawFieldDisplay(int x, int y, int width, const std::string& value, bool masked);

template <size_t N>
void PrintLines(const TextLine (&lines)[N])
{
    for (const TextLine& line : lines) {
        CText::Get()->Print(line.x, line.y, "%s", _(line.text));
    }
}
