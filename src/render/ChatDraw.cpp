// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/ChatDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <string>

#include "net/client/Client.h"
#include "render/Draw2D.h"
#include "render/Text.h"

namespace {

void* const kChatFont = GLUT_BITMAP_8_BY_13;
constexpr int kRowSpacing = 15;

// The lobby's box: right of the participants' box (100..250), as high as the room under
// the lobby's message line (352) allows.
constexpr int kLobbyBoxX = 270;
constexpr int kLobbyBoxY = 110;
constexpr int kLobbyBoxWidth = 430;
constexpr int kLobbyBoxHeight = 230;
constexpr int kLobbyRowX = kLobbyBoxX + 8;
constexpr int kLobbyRowY = kLobbyBoxY + 8;
// Under the entries' line (60).
constexpr int kLobbyInputX = 100;
constexpr int kLobbyInputY = 20;

// Above the damage and fuel bars and above the centre messages (70 and 100, large font),
// below the ranking.
constexpr int kHudRowX = 20;
constexpr int kHudRowY = 125;
// Under the fuel bar (17), left of the height gauge (779).
constexpr int kHudInputX = 20;
constexpr int kHudInputY = 4;

// Rows from the bottom up: the newest lowest. A black shadow keeps white text readable
// over a bright floor.
void DrawRows(const std::vector<std::string>& rows, int x, int bottom)
{
    int y = bottom + kRowSpacing * static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        y -= kRowSpacing;
        CText::Get()->SetStyle(kChatFont, 0.0f, 0.0f, 0.0f);
        CText::Get()->Print(x + 1, y - 1, "%s", row.c_str());
        CText::Get()->SetStyle(kChatFont, 1.0f, 1.0f, 1.0f);
        CText::Get()->Print(x, y, "%s", row.c_str());
    }
}

void DrawInput(const std::string& text, int x, int y, size_t columns)
{
    const std::string row = chat::InputRow(text, columns);
    CText::Get()->SetStyle(kChatFont, 0.0f, 0.0f, 0.0f);
    CText::Get()->Print(x + 1, y - 1, "%s", row.c_str());
    CText::Get()->SetStyle(kChatFont, 0.0f, 0.9f, 0.0f);
    CText::Get()->Print(x, y, "%s", row.c_str());
}

} // namespace

bool HandleChatKey(CChatInput& chat, const SDL_Event* event, CClient* client)
{
    if (event == nullptr || event->type != SDL_KEYDOWN) {
        return false;
    }
    switch (chat.Key(event->key.keysym.sym, event->key.keysym.unicode)) {
    case CChatInput::EResult::NOT_TAKEN: return false;
    case CChatInput::EResult::TAKEN: return true;
    case CChatInput::EResult::SEND:
        // Without a client there is nobody to send to; a refused line waits for another Return.
        if (client == nullptr || client->SendChat(chat.Text())) {
            chat.Close();
        }
        return true;
    }
    return true;
}

void DrawLobbyChat(const std::vector<ChatLine>& lines, std::span<const RankingRow> players, const CChatInput& chat)
{
    glColor3f(0.0f, 0.8f, 0.0f);
    DrawRect(kLobbyBoxX, kLobbyBoxY, kLobbyBoxWidth, kLobbyBoxHeight, false);
    glColor3f(1.0f, 1.0f, 1.0f);
    const std::vector<std::string> shown = chat::Labelled(lines, players, chat::kLobbyLines);
    DrawRows(chat::Rows(shown, chat::kLobbyColumns, chat::kLobbyRows), kLobbyRowX, kLobbyRowY);
    if (chat.IsOpen()) {
        DrawInput(chat.Text(), kLobbyInputX, kLobbyInputY, chat::kLobbyInputColumns);
    }
}

void DrawHudChat(const HudValues& values)
{
    DrawRows(chat::Rows(values.chatLines, chat::kHudColumns, chat::kHudRows), kHudRowX, kHudRowY);
    if (values.chatOpen) {
        DrawInput(values.chatText, kHudInputX, kHudInputY, chat::kHudInputColumns);
    }
}
