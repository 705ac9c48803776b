// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The single-player level list: the level files on disk up to the highest level reached
// (level 1 from the first start on), each with its title and best score.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DataPaths.h"
#include "core/Language.h"
#include "core/Utils.h"
#include "level/LevelTitle.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "save/ScoreStore.h"
#include "view/CountWord.h"
#include "view/GameControl.h"
#include "view/ScreenState.h"

namespace {

constexpr TextLine kLevelSelectLines[] = {
    {100, 370, N_("Hier werden alle bisher freigeschaltenen Levels angezeigt.")},
    {100, 350, N_("In Klammern steht die bisher maximal erreichte Punktzahl.")},
};

// The number n of a file named exactly as the game names level n ("taxi%d.txt"), else 0.
// Other names matching the pattern (taxi.txt, taxi01.txt, taxi3.old.txt) could not be
// loaded by their number, nor would their scores be found: they are not offered.
int LevelNumberOfFile(const std::string& name)
{
    const std::string prefix = "taxi";
    const std::string suffix = ".txt";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits[0] == '0' || digits.size() > 5) { // five digits cannot overflow
        return 0;
    }
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

void CGameMenu::DrawLevelSelect()
{
    PrintLines(kLevelSelectLines);
    levelChoices.clear();
    std::vector<std::string> files;
    ListFiles(datapaths::kLevelPattern, files); // an empty or missing folder leaves only "Zurueck"
    const ScoreStore& store = game->Scores();
    // A new player has reached no level yet; the first is always open.
    const int reached = std::max(store.levelReached, 1);
    for (const std::string& file : files) {
        const int number = LevelNumberOfFile(file);
        if (number == 0 || number > reached) {
            continue;
        }
        const std::string path = datapaths::kLevelFolder + file;
        const auto best = store.bestScores.find(path);
        const int score = best != store.bestScores.end() ? best->second : 0;
        const char* points = CountWord(score, "Punkt", "Punkte");
        const std::string title = ReadLevelTitle(path);
        char text[96];
        if (title.empty()) {
            std::snprintf(text, sizeof text, _("Level %d (%d %s)"), number, score, points);
        } else {
            std::snprintf(text, sizeof text, _("Level %d: %s (%d %s)"), number, _(title.c_str()), score, points);
        }
        entries.emplace_back(text);
        levelChoices.push_back(number);
    }
    entries.emplace_back(_("Zurueck"));
}

void CGameMenu::ActivateLevelSelect(int entry)
{
    if (static_cast<size_t>(entry) < levelChoices.size()) {
        EnterLevel(game->StartLevel(levelChoices[entry]));
    } else {
        SetState(STATE_MAIN_MENU, MODE_NONE);
    }
}
