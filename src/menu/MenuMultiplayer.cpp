// The multiplayer menu. Its entries lead to the race screens: player name, creating a
// game on a LAN or Internet server, joining one.
#include "game/Game.h"
#include "game/GameState.h"
#include "menu/GameMenu.h"
#include "menu/MenuScreens.h"

namespace {

enum EMultiplayerEntry { MP_PLAYER, MP_LAN, MP_INTERNET, MP_JOIN, MP_BACK };
constexpr const char* kMultiplayerEntries[] = {"Spieler Einstellungen", "LAN-Spiel erstellen",
                                               "Internet Spiel erstellen", "Spiel beitreten", "Zurueck"};

} // namespace

void CGameMenu::DrawMultiplayer()
{
    entries.assign(std::begin(kMultiplayerEntries), std::end(kMultiplayerEntries));
}

void CGameMenu::ActivateMultiplayer(int entry)
{
    switch (entry) {
    case MP_BACK:
        ClearLevel();
        SetState(STATE_MAIN_MENU, MODE_NONE);
        break;
    default:
        // The race screens behind the other entries come with the network game.
        break;
    }
}
