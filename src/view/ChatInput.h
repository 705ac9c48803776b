// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chat line a player types in the race lobby and during a race. T (or the key bound
// to chat) opens it; the
// characters the keyboard translates to printable ASCII go in (upper case included), up
// to kMaxLength; Backspace erases the last one; Escape closes it unsent; Return on a line
// with text asks for it to be sent. While it is open it takes every key.
//
//     switch (chat.Key(event.key.keysym.sym, event.key.keysym.unicode)) {
//     case CChatInput::EResult::SEND:
//         if (client->SendChat(chat.Text())) chat.Close(); // too early: it stays open
//         break;
//     case CChatInput::EResult::NOT_TAKEN: /* the screen's own key */ break;
//     case CChatInput::EResult::TAKEN: break;
//     }
//
// Threading: main thread only.
#pragma once

#include <SDL_keysym.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CChatInput {
public:
    static constexpr size_t kMaxLength = 120;

    enum class EResult {
        NOT_TAKEN, // closed, and not the key that opens it
        TAKEN,
        SEND, // Return on a line with text: send Text(), then Close()
    };

    // One key press: its SDL key symbol and the character the keyboard made of it (0 for
    // none).
    EResult Key(int symbol, uint16_t character);
    bool IsOpen() const { return open; }
    // The key that opens the line (T unless the player bound another).
    void SetOpenKey(int symbol) { openKey = symbol; }
    const std::string& Text() const { return text; }
    // Closed, the text dropped.
    void Close();

private:
    bool open = false;
    int openKey = SDLK_t;
    std::string text;
};
