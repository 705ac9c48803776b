// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/HelpPages.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr HelpLine kKeys[] = {
    {true, "TASTENBELEGUNG:"},
    {false, "F1..............Diese Hilfe"},
    {false, "Pfeiltasten.....Qublo-Steuerung"},
    {false, "Leertaste.......Schub nach oben"},
    {false, "STRG links......Schub nach unten"},
    {false, "ESC.............Menue"},
    // W and S move the camera nearer and farther, E and D raise and lower it.
    {false, "W...............Kamerazoom +"},
    {false, "S...............Kamerazoom -"},
    {false, "E...............Kamerawinkel +"},
    {false, "D...............Kamerawinkel -"},
};

// The numbers below are the rules' own: thrust burns 1.5 of 100 per 1/30 s, climbing a
// third of that; a held up arrow thrusts only while the nose is below 12 degrees.
constexpr HelpLine kFlight[] = {
    {true, "ABHEBEN UND FLIEGEN:"},
    {false, "Auf der Plattform hebt nur die Leertaste ab: gedrueckt halten."},
    {false, "Das Taxi haelt seine Hoehe von selbst; Leertaste steigt, STRG sinkt."},
    {false, "Pfeil hoch gibt Schub nach vorn; ohne Schub gleitet das Taxi weiter"},
    {false, "(nach 5 Sekunden noch halb so schnell). Links und Rechts drehen nur"},
    {false, "die Nase, die Richtung aendert erst Schub. Bremsen: wenden, Schub."},
    {false, ""},
    {true, "HOEHENANZEIGE (Balken unten rechts):"},
    {false, "Leer: Bodenhoehe. Voll: Hoehe 5, hoeher steigt das Taxi nicht."},
    {false, "Die Striche stehen fuer die Hoehen 2, 3, 4 und 5 der Bloecke."},
};

constexpr HelpLine kFuel[] = {
    {true, "TREIBSTOFF:"},
    {false, "Nur Schub (Pfeil hoch) und Steigen (Leertaste) verbrauchen ihn;"},
    {false, "Gleiten, Drehen, Sinken, Abheben und Stehen kosten nichts."},
    {false, "Ein voller Tank reicht fuer gut 2 Sekunden Schub: Pfeil hoch dauernd"},
    {false, "gehalten leert ihn in etwa 3 Sekunden. Vom Boden bis ganz nach oben"},
    {false, "steigen kostet mehr als den halben Tank."},
    {false, "Am sparsamsten: kurz Schub geben und gleiten lassen."},
    {false, ""},
    {false, "Der Balken Fuel unten links zeigt den Tank; ab 20 von 100 blinkt"},
    {false, "\"Wenig Treibstoff!\". Ist er leer, stuerzt das Taxi ab: ein Leben weg."},
};

constexpr HelpLine kItems[] = {
    {true, "TREIBSTOFF UND STERNE EINSAMMELN:"},
    {false, "Kanister (rot) und Sterne drehen sich ueber dem Boden."},
    {false, "Eingesammelt wird im Tiefflug: ueber das Feld fliegen, hoechstens"},
    {false, "eine halbe Feldbreite neben seiner Mitte und hoechstens eine halbe"},
    {false, "Feldhoehe ueber dem Boden (Hoehenbalken hoechstens ein Achtel voll)."},
    {false, "Gleich nach dem Abheben ist das Taxi tief genug: nicht weiter steigen."},
    {false, "Zu hoch? Mit STRG links sinken."},
    {false, ""},
    {false, "Ein Kanister fuellt den Tank ganz auf, ein Stern bringt 100 Punkte."},
    {false, "Jedes Teil gibt es einmal pro Level."},
};

constexpr HelpLine kLanding[] = {
    {true, "LANDEN:"},
    {false, "Das Ziel ist die Plattform auf den roten Platten. Gelandet ist das"},
    {false, "Taxi, sobald es ueber ihr tief genug ist (hoechstens 0,3 ueber der"},
    {false, "Platte, Hoehenbalken fast leer) und dabei hoechstens 0,3 Felder von"},
    {false, "ihrer Mitte entfernt. Wie schnell es ist, zaehlt dabei nicht."},
    {false, "So geht es: langsam anfliegen und ueber der Mitte mit STRG sinken."},
    {false, "Wer zu schnell ist, fliegt ueber die kleine Mitte hinweg."},
    {false, ""},
    {false, "Auf der Startplattform steht das Taxi genauso: die Pfeiltasten wirken"},
    {false, "dort nicht, nur die Leertaste hebt wieder ab."},
};

constexpr HelpLine kWalls[] = {
    {true, "WAENDE UND LEBEN:"},
    {false, "Jede Beruehrung mit Wand, Decke oder Block zerstoert das Taxi, auch"},
    {false, "die sanfteste. Das Taxi ist 0,7 Felder lang und 0,4 breit."},
    {false, "Niedrige Bloecke lassen sich ueberfliegen, 0,1 ueber ihrer Oberkante:"},
    {false, "die rote Mauer in Level 1 (Hoehe 2) ab Hoehe 2,1. Hohe Waende"},
    {false, "(Hoehe 5) sind hoeher, als das Taxi steigen kann."},
    {false, ""},
    {false, "Lives oben rechts zaehlt die Ersatzleben: 3 zu Beginn jedes Levels."},
    {false, "Nach einem Absturz geht es nach 3 Sekunden an derselben Stelle mit"},
    {false, "vollem Tank weiter. Der vierte Verlust beendet das Spiel."},
};

constexpr HelpLine kScore[] = {
    {true, "PUNKTE:"},
    {false, "Jeder Stern bringt 100 Punkte (Score unten rechts)."},
    {false, "Beim Landen im Ziel kommt ein Bonus dazu:"},
    {false, "  500 fuer jedes uebrige Ersatzleben (Lives),"},
    {false, "   10 fuer jede Einheit Treibstoff im Tank (voller Tank: 1000),"},
    {false, "  und 100 geteilt durch die Flugzeit in Sekunden (oben links)."},
    {false, "Heil bleiben und Treibstoff sparen zahlt sich am meisten aus."},
    {false, ""},
    {false, "Die beste Punktzahl jedes Levels wird gespeichert, \"Level laden\""},
    {false, "zeigt sie. Jedes geschaffte Level schaltet das naechste frei."},
};

const std::span<const HelpLine> kPages[] = {kKeys, kFlight, kFuel, kItems, kLanding, kWalls, kScore};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

} // namespace

namespace helppages {

int Count()
{
    return kPageCount;
}

std::span<const HelpLine> Page(int page)
{
    return kPages[page >= 0 && page < kPageCount ? page : 0];
}

int Next(int page)
{
    return page >= 0 && page < kPageCount - 1 ? page + 1 : 0;
}

int Previous(int page)
{
    return page > 0 && page < kPageCount ? page - 1 : kPageCount - 1;
}

std::string Indicator(int page)
{
    char text[32];
    std::snprintf(text, sizeof text, "Seite %d/%d", (page >= 0 && page < kPageCount ? page : 0) + 1, kPageCount);
    return text;
}

int LineX(const HelpLine& line)
{
    return line.heading ? kHeadingX : kBodyX;
}

int LineY(int row)
{
    return kFirstY - kLineStep * row;
}

} // namespace helppages
