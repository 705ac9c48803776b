// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chat on screen: the keys of the line being typed, the lobby's box of received
// lines and the head-up display's, and the typing row at the bottom of the screen.
// Draw between Begin2D and End2D. Threading: main thread only.
#pragma once

#include <SDL.h>

#include <span>
#include <vector>

#include "view/ChatInput.h"
#include "view/ChatView.h"
#include "view/HudValues.h"

class CClient;

// Hands a key-down event to the chat line; true when the chat took it, and the screen
// leaves the key alone. Return sends the line through the client: once sent it closes;
// refused (within a second of the last line) it stays open.
bool HandleChatKey(CChatInput& chat, const SDL_Event* event, CClient* client);

// The lobby: the last received lines in a box beside the participants (right of their
// box, sharing its bottom edge), and the typing row while the line is open.
void DrawLobbyChat(const std::vector<ChatLine>& lines, std::span<const RankingRow> players, const CChatInput& chat);

// The race: the lines of the last seconds at the left above the bars, clear of the
// centre messages, and the typing row while the line is open.
void DrawHudChat(const HudValues& values);
