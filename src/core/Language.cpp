// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Language.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Log.h"

// glibc's counter of loaded catalogues: raising it makes gettext forget the translations
// it has cached, so a new LANGUAGE counts from the next call.
extern "C" int _nl_msg_cat_cntr;

namespace language {

namespace {

std::string& Current()
{
    static std::string current = kGerman;
    return current;
}

bool IsEnglish(std::string_view code)
{
    return code.substr(0, 2) == kEnglish;
}

// glibc reads LANGUAGE only when the messages locale is not "C". C.UTF-8 is built into
// glibc 2.35 and later, so it is there even where no locales package is installed; the
// others are tried where it is not.
bool UseMessagesLocale()
{
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_MESSAGES, name) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

void UseCatalogFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    bindtextdomain(kDomain, error ? folder.c_str() : absolute.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

void SelectLanguage(std::string_view code)
{
    Current() = IsEnglish(code) ? kEnglish : kGerman;
    setenv("LANGUAGE", Current().c_str(), 1);
    static const bool localeFound = UseMessagesLocale();
    if (!localeFound) {
        logging::Write(ELogLevel::Warning, "language",
                       "Keine Locale fuer Uebersetzungen gefunden, Texte bleiben deutsch\n");
    }
    textdomain(kDomain);
    ++_nl_msg_cat_cntr;
}

std::string CurrentLanguage()
{
    return Current();
}

std::string ChooseLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {language, lcAll, lcMessages, lang}) {
        if (value != nullptr && value[0] != '\0') {
            return IsEnglish(value) ? kEnglish : kGerman;
        }
    }
    return kGerman;
}

std::string LanguageAtFirstStart()
{
    return ChooseLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                          std::getenv("LANG"));
}

std::string StartLanguage(std::string_view setting)
{
    if (setting == kGerman || setting == kEnglish) {
        return std::string(setting);
    }
    return LanguageAtFirstStart();
}

} // namespace language
