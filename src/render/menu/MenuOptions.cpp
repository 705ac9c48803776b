// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The options: their rows (PlayerOptions) changed with Left, Right and Return and kept at
// once; the two screens they lead to, for the keys and the gamepad, are MenuControls.cpp.
#include "core/Language.h"
#include "core/Settings.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/GameControl.h"
#include "view/PlayerOptions.h"
#include "view/ScreenState.h"

namespace {

bool IsValueRow(int row)
{
    return row >= OPTION_VOLUME && row <= OPTION_LANGUAGE;
}

} // namespace

void CGameMenu::DrawOptions()
{
    const CSettings& settings = game->Settings();
    for (int row = 0; row < OPTION_COUNT; ++row) {
        entries.push_back(playeroptions::RowText(settings, static_cast<EOptionRow>(row)));
    }
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(100, 114, "%s", _("Links/Rechts oder Return aendert den Wert, Escape geht zurueck."));
}

void CGameMenu::ActivateOptions(int entry)
{
    if (IsValueRow(entry)) {
        ChangeOption(entry, +1, true);
        return;
    }
    switch (entry) {
    case OPTION_CONTROLS: SetState(STATE_CONTROLS, ModeKept()); break;
    case OPTION_GAMEPAD: SetState(STATE_GAMEPAD, ModeKept()); break;
    case OPTION_BACK: LeaveOptions(); break;
    default: break;
    }
}

void CGameMenu::AdjustOption(int step)
{
    if (IsValueRow(selected)) {
        ChangeOption(selected, step, false);
    }
}

void CGameMenu::ChangeOption(int row, int step, bool wrap)
{
    if (!playeroptions::Change(game->Settings(), static_cast<EOptionRow>(row), step, wrap)) {
        return;
    }
    game->ApplySettings();
    // The new loudness heard at once, on an effect of play.
    Sound(row == OPTION_VOLUME ? SOUND_STAR : SOUND_MENU_MOVE);
}
