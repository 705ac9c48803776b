// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Steuerung" and "Gamepad": each play action with its key or pad input; Return on one
// waits for the next key or pad input, Escape cancels the wait.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/Language.h"
#include "core/Settings.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/GameControl.h"
#include "view/InputSettings.h"
#include "view/ListWindow.h"
#include "view/PlayerOptions.h"
#include "view/ScreenState.h"

namespace {

// The entries stand from (kListX, kListY) down, kEntrySpacing apart; what is bound stands
// at kBoundX on the entry's line.
constexpr int kListX = 140;
// Rows step down from kListY: the row at window offset 2 prints at y 340 - 2*30 = 280.
constexpr int kListY = 340;
constexpr int kEntrySpacing = 30;
constexpr int kBoundX = 470;
constexpr int kNoteY = 140;
constexpr int kHelpY = 115;

// The dead zone cycles 10, 15, … 50 and then back to 10, in percent steps of kDeadZoneStep.
constexpr int kDeadZoneStep = 5;
constexpr int kDeadZoneLowest = 10;
constexpr int kDeadZoneHighest = 50;

// The entry indices after the action rows must follow the order in which DrawControls appends its
// entries: "Standard" first, then "Zurueck". Reordering one without the other makes Return act on
// the wrong row.
enum EKeysEntry { KEYS_DEFAULTS = KEY_ACTION_COUNT, KEYS_BACK };
// These must match the order of DrawGamepad's extra entries: "Totzone", "Gamepad suchen",
// "Standard", "Zurueck".
enum EPadEntry { PAD_DEAD_ZONE = PAD_ACTION_COUNT, PAD_SEARCH, PAD_DEFAULTS, PAD_BACK };

// What stands beside entry `index` of the list, on the entry's line while it shows.
template <typename Column>
void PrintBesideEntries(int selected, int count, int visible, Column column)
{
    // Only the rows inside the scroll window are printed, each placed by its offset from
    // window.first so it lines up with its entry. An empty column text prints nothing for that
    // row.
    const ListWindow window = VisibleWindow(selected, count, visible);
    for (int i = window.first; i < window.end; ++i) {
        const std::string text = column(i);
        if (!text.empty()) {
            CText::Get()->Print(kBoundX, kListY - kEntrySpacing * (i - window.first), "%s", text.c_str());
        }
    }
}

// A translated text with the names put in; names from outside are data, never a format.
std::string Format(const char* format, const std::string& first, const std::string& second = "")
{
    // The result is cut at 159 characters. The second name defaults to empty, so a format with a
    // single %s simply ignores it.
    char text[160];
    std::snprintf(text, sizeof text, format, first.c_str(), second.c_str());
    return text;
}

} // namespace

// Writes the current key bindings, pad bindings and dead zone into the game's settings. It is
// called after each change that alters them.
void CGameMenu::StoreInputSettings()
{
    CFramework* framework = CFramework::Get();
    inputsettings::Store(game->Settings(), framework->Keys(), framework->Pad());
}

void CGameMenu::LeaveControls()
{
    // The state must be read before SetState, which overwrites it and resets the highlight to 0.
    // For that reason the options row that led here is highlighted only afterwards.
    const bool keys = screen->state == STATE_CONTROLS;
    SetState(STATE_OPTIONS, ModeKept());
    selected = keys ? OPTION_CONTROLS : OPTION_GAMEPAD;
}

bool CGameMenu::HandleCapture(const SDL_Event* event)
{
    // A capture only lives on these two screens. Any other screen clears it, so coming back never
    // resumes an old wait. Returning false leaves the event to normal key handling.
    if (captureAction < 0 || (screen->state != STATE_CONTROLS && screen->state != STATE_GAMEPAD)) {
        captureAction = -1;
        return false;
    }
    CFramework* framework = CFramework::Get();
    // The event may be null on a frame without one. Escape on the keyboard cancels the wait on
    // both screens; nothing is stored.
    const bool keyDown = event != nullptr && event->type == SDL_KEYDOWN;
    if (keyDown && event->key.keysym.sym == SDLK_ESCAPE) {
        captureAction = -1;
        controlsNote = _("Abgebrochen.");
        Sound(SOUND_MENU_BACK);
        return true;
    }
    if (screen->state == STATE_CONTROLS) {
        // Every event other than a key-down is taken and ignored while a key is awaited.
        if (!keyDown) {
            return true; // a pad's press is no key: still waiting
        }
        const auto action = static_cast<EKeyAction>(captureAction);
        const int key = event->key.keysym.sym;
        EKeyAction other = action;
        // Bind reports through `other` which action lost its key to the swap.
        switch (framework->Keys().Bind(action, key, &other)) {
        case CKeyBindings::EBindResult::REFUSED:
            controlsNote =
                Format(_("%s ist fest vergeben (F2 Vollbild, F3 Ton, ESC Menue)."), CKeyBindings::ShownName(key));
            // A refused key keeps captureAction set. There is no sound and nothing is stored, so
            // the next key press is tried.
            return true; // still waiting for a key that can be bound
        case CKeyBindings::EBindResult::SWAPPED:
            controlsNote = Format(_("Getauscht: %s liegt jetzt auf %s."), CKeyBindings::ActionName(other),
                                  CKeyBindings::ShownName(framework->Keys().Key(other)));
            break;
        case CKeyBindings::EBindResult::BOUND: controlsNote.clear(); break;
        }
    } else {
        // On the pad screen only the frame's pad press counts. Keyboard keys other than Escape
        // were already taken above without binding anything.
        const std::optional<PadInput>& pressed = framework->PadPress();
        if (!pressed) {
            return true;
        }
        const auto action = static_cast<EPadAction>(captureAction);
        EPadAction other = action;
        // Assign returns true when the input was taken from another action, which then holds this
        // action's former input.
        if (framework->Pad().Assign(action, *pressed, &other)) {
            controlsNote = Format(_("Getauscht: %s liegt jetzt auf %s."), CGamepad::ActionName(other),
                                  CGamepad::ShownName(framework->Pad().Input(other)));
        } else {
            controlsNote.clear();
        }
    }
    // Reached only after a binding succeeded: the wait ends, the confirm sound plays and the new
    // bindings are stored at once.
    captureAction = -1;
    Sound(SOUND_MENU_CONFIRM);
    StoreInputSettings();
    return true;
}

void CGameMenu::DrawControlsNote(const char* help)
{
    // While waiting, the prompt takes the note's place. The note shows again once the wait ends.
    if (captureAction >= 0) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        const char* wait = screen->state == STATE_CONTROLS ? _("Taste druecken... (ESC bricht ab)")
                                                           : _("Knopf, Achse oder Kreuz druecken... (ESC bricht ab)");
        CText::Get()->Print(kListX, kNoteY, "%s", wait);
    } else if (!controlsNote.empty()) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(kListX - 40, kNoteY, "%s", controlsNote.c_str());
    }
    SetTextStyle(ETextStyle::SMALL_GREY);
    // The help text arrives marked with N_ but untranslated, and is translated only here.
    CText::Get()->Print(kListX - 40, kHelpY, "%s", _(help));
    SetTextStyle(ETextStyle::SMALL_WHITE);
}

void CGameMenu::DrawControls()
{
    const CKeyBindings& keys = CFramework::Get()->Keys();
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        entries.emplace_back(CKeyBindings::ActionName(static_cast<EKeyAction>(i)));
    }
    entries.emplace_back(_("Standard"));
    entries.emplace_back(_("Zurueck"));
    SetTextStyle(ETextStyle::SMALL_WHITE);
    CText::Get()->Print(kListX - 40, 375, "%s", _("Return waehlt eine neue Taste. Die Menues behalten ihre Tasten."));
    SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
    PrintBesideEntries(
        selected, static_cast<int>(entries.size()), VisibleEntries(screen->state), [&](int i) -> std::string {
            if (i >= KEY_ACTION_COUNT) {
                return "";
            }
            // "..." stands beside the action whose new key is awaited.
            return i == captureAction ? "..." : CKeyBindings::ShownName(keys.Key(static_cast<EKeyAction>(i)));
        });
    DrawControlsNote(N_("F2 Vollbild und F3 Ton sind fest; ESC oeffnet immer das Menue."));
}

void CGameMenu::ActivateControls(int entry)
{
    // An action row starts the wait. From the next frame on, HandleCapture takes the events before
    // the menu keys.
    if (entry < KEY_ACTION_COUNT) {
        captureAction = entry;
        controlsNote.clear();
    } else if (entry == KEYS_DEFAULTS) {
        // Defaults replaces every key binding, and the result is stored right away.
        CFramework::Get()->Keys().Defaults();
        controlsNote = _("Alle Tasten wie am Anfang.");
        StoreInputSettings();
    } else {
        LeaveControls();
    }
}

void CGameMenu::DrawGamepad()
{
    CFramework* framework = CFramework::Get();
    const CGamepad& pad = framework->Pad();
    for (int i = 0; i < PAD_ACTION_COUNT; ++i) {
        entries.emplace_back(CGamepad::ActionName(static_cast<EPadAction>(i)));
    }
    entries.emplace_back(_("Totzone"));
    entries.emplace_back(_("Gamepad suchen"));
    entries.emplace_back(_("Standard"));
    entries.emplace_back(_("Zurueck"));
    if (framework->HasPad()) {
        SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
        CText::Get()->Print(kListX - 40, 375, _("Gamepad: %s"), framework->PadName().c_str());
    } else {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(kListX - 40, 375, "%s", _("Kein Gamepad gefunden"));
    }
    SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
    PrintBesideEntries(
        selected, static_cast<int>(entries.size()), VisibleEntries(screen->state), [&](int i) -> std::string {
            if (i < PAD_ACTION_COUNT) {
                return i == captureAction ? "..." : CGamepad::ShownName(pad.Input(static_cast<EPadAction>(i)));
            }
            if (i == PAD_DEAD_ZONE) {
                return std::to_string(pad.DeadZone()) + " %";
            }
            return "";
        });
    DrawControlsNote(N_("Das Kreuz dreht und gibt Schub; im Menue: A waehlt, B zurueck."));
}

void CGameMenu::ActivateGamepad(int entry)
{
    CFramework* framework = CFramework::Get();
    CGamepad& pad = framework->Pad();
    if (entry < PAD_ACTION_COUNT) {
        captureAction = entry;
        controlsNote.clear();
        return;
    }
    switch (entry) {
    case PAD_DEAD_ZONE: {
        // From 50 the next step, 55, is above kDeadZoneHighest, so the dead zone wraps to 10. From
        // 45 it goes to 50.
        const int next = pad.DeadZone() + kDeadZoneStep;
        pad.SetDeadZone(next > kDeadZoneHighest ? kDeadZoneLowest : next);
        controlsNote.clear();
        StoreInputSettings();
        break;
    }
    case PAD_SEARCH:
        // A search changes no binding, so nothing is stored. Only the note reports what was found.
        controlsNote = framework->RescanPad() ? Format(_("Gefunden: %s"), framework->PadName())
                                              : _("Gesucht: kein Gamepad angeschlossen.");
        break;
    case PAD_DEFAULTS:
        pad.Defaults();
        controlsNote = _("Alle Eingaben wie am Anfang.");
        StoreInputSettings();
        break;
    // PAD_BACK, and any index past it, returns to the options.
    default: LeaveControls(); break;
    }
}
