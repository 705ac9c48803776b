// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The screens that end a level or a game: game over, level complete, all levels done.
#include <string>
#include <vector>

#include "core/Language.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/CompletedLevel.h"
#include "view/CountWord.h"
#include "view/GameControl.h"
#include "view/ScreenState.h"

namespace {

enum EGameOverEntry { GAME_OVER_OK, GAME_OVER_RETRY };

// Below the level-complete screen's figures, one line each, in the larger font.
constexpr int kNewsX = 100;
constexpr int kNewsY = 195;
constexpr int kNewsSpacing = 22;
// Right of the "OK", inside the panel.
constexpr int kSaveFailureX = 160;
constexpr int kSaveFailureY = 121;

constexpr TextLine kGameOverLines[] = {
    {100, 350, N_("Tja, Murphys Gesetz hat mal wieder gesiegt...")},
    {100, 310, N_("Aber nicht verzagen, es kann nur noch besser werden!")},
};

constexpr TextLine kLevelCompleteLines[] = {
    {100, 350, N_("Gratulation! Du hast dich erfolgreich durch den Datenjungle")},
    {100, 330, N_("gekaempft! Ein CRC-Check ergab, dass deine binaere Fracht ohne")},
    {100, 310, N_("groessere Schaeden angekommen ist.")},
};

constexpr TextLine kAllLevelsDoneLines[] = {
    {100, 330, N_("deinen grossen Auftrag erfuellt, alle Daten sind schliesslich in der CPU")},
    {100, 310, N_("angelangt Aber das geht noch schneller, wuerde ich mal meinen... Zack zack,")},
    {100, 290, N_("die Bytes wollen schneller transportiert werden! Knacke die Highscore!")},
};

} // namespace

void CGameMenu::DrawGameOver()
{
    PrintLines(kGameOverLines);
    entries.emplace_back(_("OK"));
    if (game->CanRestartLevel()) {
        entries.emplace_back(_("Nochmal versuchen"));
    }
}

void CGameMenu::ActivateGameOver(int entry)
{
    if (entry == GAME_OVER_RETRY) {
        // The same level with fresh lives; the failed game's score is not stored.
        EnterLevel(game->RestartLevel());
    } else {
        EndGameToMainMenu();
    }
}

void CGameMenu::DrawLevelComplete()
{
    PrintLines(kLevelCompleteLines);
    // The total shown is the one "OK" or closing the window stores.
    const CompletedLevel shown = game->HoldCompletedLevel();
    CText* text = CText::Get();
    text->Print(100, 270, _("Eingesammelte Punkte: %d"), shown.itemScore);
    text->Print(100, 250, _("Bonus-Punkte: %d"), shown.landingScore);
    text->Print(100, 230, _("Level %d: Abgeschlossen mit %d %s."), shown.levelNumber, static_cast<int>(shown.total),
                CountWord(shown.total, "Punkt", "Punkten"));
    SetTextStyle(ETextStyle::FIELD_BRIGHT_GREEN);
    const std::vector<std::string> news = LevelNewsLines(shown.news);
    for (size_t i = 0; i < news.size(); ++i) {
        text->Print(kNewsX, kNewsY - kNewsSpacing * static_cast<int>(i), "%s", news[i].c_str());
    }
    DrawSaveFailure(kSaveFailureX, kSaveFailureY);
    entries.emplace_back(_("OK"));
}

void CGameMenu::ActivateLevelComplete(int /*entry*/)
{
    // No further level, or it could not be loaded: this also replaces the quit state of a failed load.
    if (game->ContinueAfterLevel()) {
        SetState(STATE_IN_GAME, MODE_PLAYING);
    } else {
        SetState(STATE_ALL_LEVELS_DONE, MODE_NONE);
    }
}

void CGameMenu::DrawAllLevelsDone()
{
    CText::Get()->Print(100, 350, _("Gratulation! Du hast das %d. und damit letzte Level erreicht! Du hast"),
                        IGameControl::kLastLevel);
    PrintLines(kAllLevelsDoneLines);
    entries.emplace_back(_("OK"));
}

void CGameMenu::ActivateAllLevelsDone(int /*entry*/)
{
    game->Save(true);
    EndGameToMainMenu();
}
