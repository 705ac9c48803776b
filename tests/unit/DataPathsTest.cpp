// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a program finds its data (build tree or installed) and where the player's files go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DataPaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using datapaths::ELayout;

// FindDataHome takes the program's folder and a data name. A Data directory beside the program
// means a build tree rooted at the program's folder. Otherwise share/games/<name>/Data one level
// up (usr/games gives usr/share/games/...) means an install rooted there. Otherwise the layout is
// unknown and the root is the program's folder.
TEST(DataHome, BesideTheProgramOrInTheInstalledShareFolder)
{
    struct Case {
        const char* name;
        std::vector<const char*> folders; // made below the temporary folder
        const char* file;                 // a plain file made there, or nullptr
        const char* program;              // the program's folder
        const char* dataName;
        ELayout layout;
        const char* root;
    };
    // The build tree is checked first, and Data must be a directory: a plain file named Data
    // counts for nothing. Each program looks only under its own data name.
    const Case cases[] = {
        {"build tree", {"bin/Data"}, nullptr, "bin", "qublo", ELayout::LAYOUT_BUILD_TREE, "bin"},
        {"installed game",
         {"usr/games", "usr/share/games/qublo/Data"},
         nullptr,
         "usr/games",
         "qublo",
         ELayout::LAYOUT_INSTALLED,
         "usr/share/games/qublo"},
        {"installed server",
         {"usr/games", "usr/share/games/qublo-server/Data"},
         nullptr,
         "usr/games",
         "qublo-server",
         ELayout::LAYOUT_INSTALLED,
         "usr/share/games/qublo-server"},
        {"the server does not take the game's data",
         {"usr/games", "usr/share/games/qublo/Data"},
         nullptr,
         "usr/games",
         "qublo-server",
         ELayout::LAYOUT_UNKNOWN,
         "usr/games"},
        {"a build tree wins over an install",
         {"usr/games/Data", "usr/share/games/qublo/Data"},
         nullptr,
         "usr/games",
         "qublo",
         ELayout::LAYOUT_BUILD_TREE,
         "usr/games"},
        {"nothing", {"opt/x"}, nullptr, "opt/x", "qublo", ELayout::LAYOUT_UNKNOWN, "opt/x"},
        {"Data is a file", {"opt/x"}, "opt/x/Data", "opt/x", "qublo", ELayout::LAYOUT_UNKNOWN, "opt/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh folder, so folders made for one case never satisfy another.
        TempDir dir;
        for (const char* folder : c.folders) {
            fs::create_directories(dir.Path() / folder);
        }
        if (c.file != nullptr) {
            dir.Write(c.file, "x");
        }
        const datapaths::DataHome home = datapaths::FindDataHome(dir.Path() / c.program, c.dataName);
        EXPECT_EQ(home.layout, c.layout);
        EXPECT_EQ(home.root, dir.Path() / c.root);
    }
}

TEST(PlayerFolder, BuildTreeKeepsDataSaveAnInstalledGameGoesHome)
{
    struct Case {
        const char* name;
        ELayout layout;
        bool writable;
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // A writable build tree or an unknown layout keeps Data/Save/. Anything else, including an
    // installed game that is writable, uses an absolute XDG_DATA_HOME plus qublo/. Failing that it
    // uses home/.local/share/qublo/, and with neither it falls back to Data/Save/. Empty or
    // relative XDG values are ignored.
    const Case cases[] = {
        {"build tree", ELayout::LAYOUT_BUILD_TREE, true, "/x", "/h", "Data/Save/"},
        {"unknown layout", ELayout::LAYOUT_UNKNOWN, true, "/x", "/h", "Data/Save/"},
        {"read-only build tree", ELayout::LAYOUT_BUILD_TREE, false, "/x", "/h", "/x/qublo/"},
        {"installed, run as root", ELayout::LAYOUT_INSTALLED, true, "/x", "/h", "/x/qublo/"},
        {"installed, no XDG_DATA_HOME", ELayout::LAYOUT_INSTALLED, false, nullptr, "/h", "/h/.local/share/qublo/"},
        {"installed, empty XDG_DATA_HOME", ELayout::LAYOUT_INSTALLED, false, "", "/h", "/h/.local/share/qublo/"},
        {"installed, relative XDG_DATA_HOME", ELayout::LAYOUT_INSTALLED, false, "rel", "/h", "/h/.local/share/qublo/"},
        {"installed, no home at all", ELayout::LAYOUT_INSTALLED, false, nullptr, "", "Data/Save/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(datapaths::ChoosePlayerFolder(c.layout, c.writable, c.xdg, c.home), c.folder);
    }
}

TEST(PlayerFolder, MadeOnFirstUsePrivateToThePlayer)
{
    TempDir dir;
    // Writing shared/keep creates shared beforehand, so only the two folders below it are made by
    // the code under test and checked for mode 0700.
    dir.Write("shared/keep", "");
    const std::string folder = (dir.Path() / "shared/data/qublo").string() + "/";
    datapaths::UsePlayerFolder(folder);
    // Choosing the folder creates nothing; the first PlayerFile call makes every missing folder on
    // the way.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(datapaths::PlayerFile(datapaths::kSaveName), folder + "save.dat");
    EXPECT_TRUE(fs::is_directory(folder));
    for (const char* made : {"shared/data", "shared/data/qublo"}) {
        struct stat info = {};
        ASSERT_EQ(stat((dir.Path() / made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // The player folder is set once for the whole process, so it is put back to Data/Save/ to keep
    // later tests from writing into the deleted temporary folder.
    datapaths::UsePlayerFolder(datapaths::kSaveFolder);
    EXPECT_EQ(datapaths::PlayerFolder(), "Data/Save/");
}

TEST(SettingsFile, BesideTheBuildTreesSavesOtherwiseInTheConfigFolder)
{
    struct Case {
        const char* name;
        const char* playerFolder;
        const char* xdg;
        const char* home;
        const char* file;
    };
    // Settings go beside the saves only when the player folder is Data/Save/. Otherwise they go to
    // an absolute XDG_CONFIG_HOME/qublo/, else to home/.config/qublo/. With no home at all they go
    // into the player folder itself, wherever it is.
    const Case cases[] = {
        {"build tree", "Data/Save/", "/x", "/h", "Data/Save/settings.cfg"},
        {"installed", "/h/.local/share/qublo/", "/x", "/h", "/x/qublo/settings.cfg"},
        {"installed, no XDG_CONFIG_HOME", "/h/.local/share/qublo/", nullptr, "/h", "/h/.config/qublo/settings.cfg"},
        {"installed, relative XDG_CONFIG_HOME", "/h/.local/share/qublo/", "rel", "/h", "/h/.config/qublo/settings.cfg"},
        {"no home at all", "/d/qublo/", nullptr, "", "/d/qublo/settings.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(datapaths::ChooseSettingsFile(c.playerFolder, c.xdg, c.home), c.file);
    }
}

} // namespace

namespace {

// The game reads its catalogues from locale/ beside itself in a build tree and from the
// standard locale folder once installed, relative to the data folder it runs in.
TEST(DataHome, TheCataloguesLieBesideTheProgramsOrInTheStandardLocaleFolder)
{
    EXPECT_EQ(datapaths::LocaleFolder(datapaths::ELayout::LAYOUT_BUILD_TREE), "locale");
    EXPECT_EQ(datapaths::LocaleFolder(datapaths::ELayout::LAYOUT_UNKNOWN), "locale");
    // The installed locale folder is relative to the data root and climbs out of
    // share/games/qublo, so after normalising it ends at /usr/share/locale.
    const fs::path installed =
        fs::path("/usr/share/games/qublo") / datapaths::LocaleFolder(datapaths::ELayout::LAYOUT_INSTALLED);
    EXPECT_EQ(installed.lexically_normal(), fs::path("/usr/share/locale"));
}

} // namespace
