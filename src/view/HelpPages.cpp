// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/HelpPages.h"

#include <SDL_keysym.h>

#include <cstdio>
#include <iterator>

#include "core/Language.h"

namespace {

// The key list's lines come from the bindings (KeyLines): only its heading is fixed.
constexpr HelpLine kKeys[] = {
    {true, N_("TASTENBELEGUNG:")},
};

// Pairs a key action with the text shown after its key; the help reads the bound key through the
// action, so rebinding changes the list.
struct KeyCell {
    EKeyAction action;
    const char* what;
};

// Two columns, row by row; a key's name is followed by dots up to kKeyWidth.
constexpr KeyCell kKeyCells[] = {
    {KEY_HELP, N_("Diese Hilfe")},         {KEY_PAUSE, N_("Menue")},
    {KEY_TURN_LEFT, N_("Links drehen")},   {KEY_TURN_RIGHT, N_("Rechts drehen")},
    {KEY_THRUST, N_("Schub nach vorn")},   {KEY_CLIMB, N_("Schub nach oben")},
    {KEY_DESCEND, N_("Schub nach unten")}, {KEY_CHAT, N_("Chat (Rennen)")},
    {KEY_CAMERA_IN, N_("Kamerazoom +")},   {KEY_CAMERA_OUT, N_("Kamerazoom -")},
    {KEY_CAMERA_UP, N_("Kamerawinkel +")}, {KEY_CAMERA_DOWN, N_("Kamerawinkel -")},
};
// A key name and its dots fill exactly 17 characters, so every description starts in the same
// column: "Pfeil hoch" (10 characters) gets 7 dots.
constexpr size_t kKeyWidth = 17;
// The right-hand cell of a row starts at character 36: the left cell is padded with spaces up to
// here.
constexpr size_t kColumnWidth = 36;
// Names are cut to 15 characters, so at least two dots always separate a name from its
// description.
constexpr size_t kLongestKeyName = kKeyWidth - 2;

// Builds one cell: the bound key's shown name, "/ESC" added for the pause key, cut to 15, dotted
// out to 17, then the translated description. With pause bound to P: "P/ESC" plus 12 dots, then
// "Menue".
std::string KeyCellText(const CKeyBindings& keys, const KeyCell& cell)
{
    std::string name = CKeyBindings::ShownName(keys.Key(cell.action));
    // When pause is Escape itself, no suffix is added, so the cell reads "ESC" alone rather than
    // "ESC/ESC".
    if (cell.action == KEY_PAUSE && keys.Key(KEY_PAUSE) != SDLK_ESCAPE) {
        name += "/ESC"; // Escape always pauses as well
    }
    // A long name is cut rather than allowed to push the description out of its column.
    if (name.size() > kLongestKeyName) {
        name.resize(kLongestKeyName);
    }
    name.append(kKeyWidth - name.size(), '.');
    return name + _(cell.what);
}

// The numbers below are the rules' own: thrust burns 1.5 of 100 per 1/30 s, climbing a
// third of that; a held up arrow thrusts only while the nose is below 12 degrees.
constexpr HelpLine kFlight[] = {
    {true, N_("ABHEBEN UND FLIEGEN:")},
    {false, N_("Auf der Plattform hebt nur die Leertaste ab: gedrueckt halten.")},
    {false, N_("Das Taxi haelt seine Hoehe von selbst; Leertaste steigt, STRG sinkt.")},
    {false, N_("Pfeil hoch gibt Schub nach vorn; ohne Schub gleitet das Taxi weiter")},
    {false, N_("(nach 5 Sekunden noch halb so schnell). Links und Rechts drehen nur")},
    {false, N_("die Nase, die Richtung aendert erst Schub. Bremsen: wenden, Schub.")},
    {false, ""},
    {true, N_("HOEHENANZEIGE (Balken unten rechts):")},
    {false, N_("Leer: Bodenhoehe. Voll: Hoehe 5, hoeher steigt das Taxi nicht.")},
    {false, N_("Die Striche stehen fuer die Hoehen 2, 3, 4 und 5 der Bloecke.")},
};

// Each rule page has ten lines, heading included, the most that fit between kFirstY and kLowestY.
constexpr HelpLine kFuel[] = {
    {true, N_("TREIBSTOFF:")},
    {false, N_("Nur Schub (Pfeil hoch) und Steigen (Leertaste) verbrauchen ihn;")},
    {false, N_("Gleiten, Drehen, Sinken, Abheben und Stehen kosten nichts.")},
    {false, N_("Ein voller Tank reicht fuer gut 2 Sekunden Schub: Pfeil hoch dauernd")},
    {false, N_("gehalten leert ihn in etwa 3 Sekunden. Vom Boden bis ganz nach oben")},
    {false, N_("steigen kostet mehr als den halben Tank.")},
    {false, N_("Am sparsamsten: kurz Schub geben und gleiten lassen.")},
    {false, ""},
    {false, N_("Der Balken Fuel unten links zeigt den Tank; ab 20 von 100 blinkt")},
    {false, N_("\"Wenig Treibstoff!\". Ist er leer, stuerzt das Taxi ab: ein Leben weg.")},
};

constexpr HelpLine kItems[] = {
    {true, N_("TREIBSTOFF UND STERNE EINSAMMELN:")},
    {false, N_("Kanister (rot) und Sterne drehen sich ueber dem Boden.")},
    {false, N_("Eingesammelt wird im Tiefflug: ueber das Feld fliegen, hoechstens")},
    {false, N_("eine halbe Feldbreite neben seiner Mitte und hoechstens eine halbe")},
    {false, N_("Feldhoehe ueber dem Boden (Hoehenbalken hoechstens ein Achtel voll).")},
    {false, N_("Gleich nach dem Abheben ist das Taxi tief genug: nicht weiter steigen.")},
    {false, N_("Zu hoch? Mit STRG links sinken.")},
    {false, ""},
    {false, N_("Ein Kanister fuellt den Tank ganz auf, ein Stern bringt 100 Punkte.")},
    {false, N_("Jedes Teil gibt es einmal pro Level.")},
};

constexpr HelpLine kLanding[] = {
    {true, N_("LANDEN:")},
    {false, N_("Das Ziel ist die Plattform auf den roten Platten. Gelandet ist das")},
    {false, N_("Taxi, sobald es ueber ihr tief genug ist (hoechstens 0,3 ueber der")},
    {false, N_("Platte, Hoehenbalken fast leer) und dabei hoechstens 0,3 Felder von")},
    {false, N_("ihrer Mitte entfernt. Wie schnell es ist, zaehlt dabei nicht.")},
    {false, N_("So geht es: langsam anfliegen und ueber der Mitte mit STRG sinken.")},
    {false, N_("Wer zu schnell ist, fliegt ueber die kleine Mitte hinweg.")},
    {false, ""},
    {false, N_("Auf der Startplattform steht das Taxi genauso: die Pfeiltasten wirken")},
    {false, N_("dort nicht, nur die Leertaste hebt wieder ab.")},
};

constexpr HelpLine kWalls[] = {
    {true, N_("WAENDE UND LEBEN:")},
    {false, N_("Jede Beruehrung mit Wand, Decke oder Block zerstoert das Taxi, auch")},
    {false, N_("die sanfteste. Das Taxi ist 0,7 Felder lang und 0,4 breit.")},
    {false, N_("Niedrige Bloecke lassen sich ueberfliegen, 0,1 ueber ihrer Oberkante:")},
    {false, N_("die rote Mauer in Level 1 (Hoehe 2) ab Hoehe 2,1. Hohe Waende")},
    {false, N_("(Hoehe 5) sind hoeher, als das Taxi steigen kann.")},
    {false, ""},
    {false, N_("Lives oben rechts zaehlt die Ersatzleben: 3 zu Beginn jedes Levels.")},
    {false, N_("Nach einem Absturz geht es nach 3 Sekunden an derselben Stelle mit")},
    {false, N_("vollem Tank weiter. Der vierte Verlust beendet das Spiel.")},
};

constexpr HelpLine kScore[] = {
    {true, N_("PUNKTE:")},
    {false, N_("Jeder Stern bringt 100 Punkte (Score unten rechts).")},
    {false, N_("Beim Landen im Ziel kommt ein Bonus dazu:")},
    {false, N_("  500 fuer jedes uebrige Ersatzleben (Lives),")},
    {false, N_("   10 fuer jede Einheit Treibstoff im Tank (voller Tank: 1000),")},
    {false, N_("  und 100 geteilt durch die Flugzeit in Sekunden (oben links).")},
    {false, N_("Heil bleiben und Treibstoff sparen zahlt sich am meisten aus.")},
    {false, ""},
    {false, N_("Die beste Punktzahl jedes Levels wird gespeichert, \"Level laden\"")},
    {false, N_("zeigt sie. Jedes geschaffte Level schaltet das naechste frei.")},
};

// The order here is the page order: index 0 is the key list, whose heading alone comes from kKeys
// and whose rows come from KeyLines. Count, Next, Previous and Indicator all follow the length of
// this array, so adding a page needs no other change.
const std::span<const HelpLine> kPages[] = {kKeys, kFlight, kFuel, kItems, kLanding, kWalls, kScore};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

} // namespace

namespace helppages {

// Seven pages as the list stands.
int Count()
{
    return kPageCount;
}

// Any index outside 0..Count()-1, negative ones included, gives the key page.
std::span<const HelpLine> Page(int page)
{
    return kPages[page >= 0 && page < kPageCount ? page : 0];
}

// From the last page (6) back to 0; an index outside the range also goes to 0.
int Next(int page)
{
    return page >= 0 && page < kPageCount - 1 ? page + 1 : 0;
}

// From page 0, or any index outside the range, to the last page (6).
int Previous(int page)
{
    return page > 0 && page < kPageCount ? page - 1 : kPageCount - 1;
}

// The page is counted from 1 for display. An index outside the range shows as page 1, the page
// that Page() returns for it.
std::string Indicator(int page)
{
    char text[32];
    // Page 1 of 7 gives "Seite 2/7".
    std::snprintf(text, sizeof text, _("Seite %d/%d"), (page >= 0 && page < kPageCount ? page : 0) + 1, kPageCount);
    return text;
}

// Six rows from the twelve cells, taken in pairs (0 and 1, 2 and 3, ...). The loop needs both
// cells of a pair, so an odd last cell would not be shown. After the rows come a blank line and
// where to change the bindings.
std::vector<std::string> KeyLines(const CKeyBindings& keys)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i + 1 < std::size(kKeyCells); i += 2) {
        std::string row = KeyCellText(keys, kKeyCells[i]);
        // Pads the left cell to 36 characters so the right cells line up.
        row.append(kColumnWidth - row.size(), ' ');
        lines.push_back(row + KeyCellText(keys, kKeyCells[i + 1]));
    }
    lines.emplace_back("");
    lines.emplace_back(_("Andere Tasten: Optionen > Steuerung; Gamepad: Optionen > Gamepad."));
    return lines;
}

// Headings stand 20 units left of the text under them.
int LineX(const HelpLine& line)
{
    return line.heading ? kHeadingX : kBodyX;
}

// Rows go downwards from 350 in steps of 20: row 9 gives 350 − 180 = 170, which is kLowestY, so a
// ten-line page just fits.
int LineY(int row)
{
    return kFirstY - kLineStep * row;
}

} // namespace helppages
