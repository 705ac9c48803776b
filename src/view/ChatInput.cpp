// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/ChatInput.h"

#include <SDL_keysym.h>

namespace {

// Only space (0x20) through '~' (0x7E) count, so keys that make no character (0) and control codes
// are never added.
bool Printable(uint16_t character)
{
    return character >= 0x20 && character < 0x7F;
}

} // namespace

void CChatInput::Close()
{
    open = false;
    text.clear();
}

CChatInput::EResult CChatInput::Key(int symbol, uint16_t character)
{
    // While closed, only the open key is taken; every other key is left for the screen.
    if (!open) {
        if (symbol != openKey) {
            return EResult::NOT_TAKEN;
        }
        open = true;
        // Clearing here, and returning before the switch, keeps the opening key's own character
        // out of the line.
        text.clear();
        return EResult::TAKEN;
    }
    switch (symbol) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (text.empty()) {
            Close(); // an empty line sends nothing
            return EResult::TAKEN;
        }
        // SEND leaves the line open with its text, so the caller decides when to Close and can
        // retry if sending fails.
        return EResult::SEND;
    case SDLK_ESCAPE: Close(); break;
    case SDLK_BACKSPACE:
        if (!text.empty()) {
            text.pop_back();
        }
        break;
    default:
        // Past kMaxLength further characters are dropped silently, but the key is still taken.
        if (Printable(character) && text.size() < kMaxLength) {
            text += static_cast<char>(character);
        }
        break;
    }
    return EResult::TAKEN;
}
