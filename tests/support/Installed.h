// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A copy of the game beside its data and catalogues (linked) and an empty save folder, so
// an end-to-end test never touches real saves and each running copy has saves of its own.
#pragma once

#include <filesystem>

inline void InstallGame(const std::filesystem::path& binDir, const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    fs::copy_file(binDir / "qublo", dir / "qublo");
    fs::create_directories(dir / "Data/Save");
    if (fs::exists(binDir / "locale")) {
        fs::create_symlink(fs::canonical(binDir / "locale"), dir / "locale");
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(binDir / "Data")) {
        if (entry.path().filename() != "Save") {
            fs::create_symlink(fs::canonical(entry.path()), dir / "Data" / entry.path().filename());
        }
    }
}
