// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's texts in one language for as long as it lives, from the build tree's
// catalogues (QUBLO_LOCALE_DIR); German again afterwards, as the other tests expect.
//
//     { InLanguage english("en"); EXPECT_STREQ(_("Zurueck"), "Back"); }
#pragma once

#include <string_view>

#include "core/Language.h"

#ifndef QUBLO_LOCALE_DIR
#error "QUBLO_LOCALE_DIR names the build tree's catalogue folder"
#endif

class InLanguage {
public:
    explicit InLanguage(std::string_view code)
    {
        language::UseCatalogFolder(QUBLO_LOCALE_DIR);
        language::SelectLanguage(code);
    }
    ~InLanguage() { language::SelectLanguage(language::kGerman); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};
