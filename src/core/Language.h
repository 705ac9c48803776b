// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language of every text the player sees. The German text is the message id of GNU
// gettext; po/en.po holds the English one, compiled into <locale>/en/LC_MESSAGES/qublo.mo.
// German needs no catalogue: an id without a translation is shown as it is.
//
// Wrapping a text is the one edit a new text needs:
//     Print(x, y, "%s", _("Zurueck"));                 // a literal, translated where drawn
//     constexpr const char* kNames[] = {N_("Start")};   // a table: marked, then _(kNames[i]) when drawn
//     Format(_("Noch %d Leben"), n);                    // a format: translated, its arguments kept
//     ngettext("%d Sieg", "%d Siege", n)                // a count; or CountWord(n, "Punkt", "Punkte")
// then `cmake --build build --target qublo-pot` refreshes po/qublo.pot and merges it into
// po/en.po, where the new English texts are written. Log lines are never wrapped.
//
// Threading: main thread only (the choice is process-wide). The first SelectLanguage comes
// at start, before any thread, and sets LANGUAGE; a later switch only replaces its value.
#pragma once

#include <libintl.h>

#include <string>
#include <string_view>

#define _(text) language::Translate(text)
#define N_(text) text

namespace language {

// gettext for a text that may be empty (the empty id would give the catalogue's header).
__attribute__((format_arg(1))) inline const char* Translate(const char* text)
{
    return text[0] == '\0' ? text : gettext(text);
}

inline constexpr const char* kDomain = "qublo";
inline constexpr const char* kGerman = "de";
inline constexpr const char* kEnglish = "en";

// The catalogue folder (holding en/LC_MESSAGES/qublo.mo), made absolute: the game binds it
// once at start, before SelectLanguage.
void UseCatalogFolder(const std::string& folder);

// "en" or "de"; anything else is German. Takes effect at once, for the next text drawn.
void SelectLanguage(std::string_view code);
// The language chosen last ("de" before any choice).
std::string CurrentLanguage();

// The language for a first start from these variables (null when unset), looked at in this
// order, the first set one deciding: starting with "en" is English, anything else German.
std::string ChooseLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang);
// The same from the process's environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
std::string LanguageAtFirstStart();
// The stored setting when it names a language ("de" or "en"), else LanguageAtFirstStart().
std::string StartLanguage(std::string_view setting);

} // namespace language
