// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file: what a missing, odd or partly bad file gives, and that a rewrite keeps
// what this version does not know.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/Settings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Sets what stands at the settings path before loading: nothing, a text file, a folder or a named
// pipe.
enum EFileKind { FILE_MISSING, FILE_TEXT, FILE_FOLDER, FILE_FIFO };

struct ReadCase {
    const char* name;
    EFileKind kind;
    std::string text;
    bool clean;           // what Load says
    bool logs;            // a line on standard error, from Load or a getter
    int volume;           // GetInt("volume", 70, 0, 100)
    bool sound;           // GetBool("sound", true)
    int frameCap;         // GetInt("frame-cap", 120, 0, 1000)
    const char* language; // Get("language"), "" when missing
};

// Out-of-range, non-numeric, tailed or oversized numbers log from the getter but still let Load
// return true. The getter then gives the default. Bad lines, control bytes, duplicates, junk, an
// oversized file, a folder or a FIFO make Load return false. Keys match case-sensitively, so
// "VOLUME = 3" leaves volume at 90. An oversized file is dropped whole, so even its good first
// line gives 70. "no" reads as false.
const ReadCase kReadCases[] = {
    {"missing file", FILE_MISSING, "", true, false, 70, true, 120, ""},
    {"empty file", FILE_TEXT, "", true, false, 70, true, 120, ""},
    {"good file", FILE_TEXT, "volume = 40\nsound = off\nframe-cap = 60\nlanguage = en\n", true, false, 40, false, 60,
     "en"},
    {"spaces, tabs, CRLF, no last newline", FILE_TEXT, "  volume=30 \r\n\tsound\t=\toff\r\nlanguage =de", true, false,
     30, false, 120, "de"},
    {"comments and blank lines", FILE_TEXT, "# mine\n\n   # indented\nvolume = 10\n", true, false, 10, true, 120, ""},
    {"volume out of range", FILE_TEXT, "volume = 101\n", true, true, 70, true, 120, ""},
    {"negative volume", FILE_TEXT, "volume = -10\n", true, true, 70, true, 120, ""},
    {"volume not a number", FILE_TEXT, "volume = loud\nsound = on\n", true, true, 70, true, 120, ""},
    {"volume with a tail", FILE_TEXT, "volume = 50%\n", true, true, 70, true, 120, ""},
    {"volume too big for int", FILE_TEXT, "volume = 99999999999999999999\n", true, true, 70, true, 120, ""},
    {"sound neither on nor off", FILE_TEXT, "sound = maybe\nvolume = 20\n", true, true, 20, true, 120, ""},
    {"sound as a word the file may hold", FILE_TEXT, "sound = no\n", true, false, 70, false, 120, ""},
    {"partly bad: the good lines count", FILE_TEXT, "volume = 90\nthis is no setting\n=5\nVOLUME = 3\nsound = off\n",
     false, true, 90, false, 120, ""},
    {"a control byte in a value", FILE_TEXT, std::string("language = e\x01n\nvolume = 60\n"), false, true, 60, true,
     120, ""},
    {"a duplicate: the last counts", FILE_TEXT, "volume = 10\nvolume = 20\n", false, true, 20, true, 120, ""},
    {"binary junk", FILE_TEXT, std::string("\x00\xff\x13=\n\x7f", 6), false, true, 70, true, 120, ""},
    {"too big", FILE_TEXT, "volume = 10\n" + std::string(CSettings::kMaxFileBytes, '#'), false, true, 70, true, 120,
     ""},
    {"a folder in its place", FILE_FOLDER, "", false, true, 70, true, 120, ""},
    {"a FIFO in its place", FILE_FIFO, "", false, true, 70, true, 120, ""},
};

// Standard error is captured around Load and all four getters, so a log line from any of them
// counts. When a case expects a line, that line must contain the file's path.
TEST(Settings, ReadsWhatIsGoodAndGivesDefaultsForTheRest)
{
    // A wrong open blocks on the FIFO for ever: the alarm ends the test program instead.
    alarm(60);
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("settings.cfg");
        switch (c.kind) {
        case FILE_MISSING: break;
        case FILE_TEXT: dir.Write("settings.cfg", c.text); break;
        case FILE_FOLDER: fs::create_directory(file); break;
        case FILE_FIFO: ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); break;
        }
        // Construction only stores the path; the file is first opened in Load, inside the capture.
        CSettings settings(file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(settings.Load(), c.clean);
        EXPECT_EQ(settings.GetInt("volume", 70, 0, 100), c.volume);
        EXPECT_EQ(settings.GetBool("sound", true), c.sound);
        EXPECT_EQ(settings.GetInt("frame-cap", 120, 0, 1000), c.frameCap);
        EXPECT_EQ(settings.Get("language").value_or(""), c.language);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!log.empty(), c.logs) << log;
        if (c.logs) {
            EXPECT_NE(log.find(file), std::string::npos) << "the line names the file: " << log;
        }
    }
    // Cancels the alarm so it cannot fire during a later test.
    alarm(0);
}

// The bad volume is reported once and the default returned on every later call. Counting newlines
// checks that three calls give exactly one line.
TEST(Settings, ABadValueIsLoggedOnceNotEveryFrame)
{
    TempDir dir;
    dir.Write("settings.cfg", "volume = loud\n");
    CSettings settings(dir.File("settings.cfg"));
    settings.Load();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(settings.GetInt("volume", 70, 0, 100), 70);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// A rewrite keeps the comment, blank line, unknown keys and their order. It changes volume in
// place, appends the new language key at the end and drops the malformed "bad line". No .tmp file
// may remain. Standard error is captured only to keep the bad-line message out of the output.
TEST(Settings, ARewriteKeepsUnknownKeysCommentsAndTheirOrder)
{
    TempDir dir;
    dir.Write("settings.cfg", "# my settings\nfuture-key = some value\nvolume = 40\n\nzzz = 1\nbad line\n");
    CSettings settings(dir.File("settings.cfg"));
    testing::internal::CaptureStderr();
    settings.Load();
    testing::internal::GetCapturedStderr();
    settings.Set("volume", "80");
    settings.Set("language", "en");
    EXPECT_TRUE(settings.Saved());
    EXPECT_EQ(dir.Read("settings.cfg"),
              "# my settings\nfuture-key = some value\nvolume = 80\n\nzzz = 1\nlanguage = en\n");
    EXPECT_FALSE(fs::exists(dir.File("settings.cfg.tmp")));

    CSettings again(dir.File("settings.cfg"));
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("volume", 70, 0, 100), 80);
    EXPECT_EQ(again.Get("future-key").value_or(""), "some value");
}

// Set writes the file at once. A value holding a newline, a key with capitals or a space, and an
// empty key are each refused with a log line. The file keeps "sound = off" and memory keeps false.
TEST(Settings, SetKeepsAtOnceAndRefusesWhatTheFileCouldNotHold)
{
    TempDir dir;
    CSettings settings(dir.File("settings.cfg"));
    EXPECT_TRUE(settings.Load());
    settings.Set("sound", "off");
    EXPECT_EQ(dir.Read("settings.cfg"), "sound = off\n");
    testing::internal::CaptureStderr();
    settings.Set("sound", "on\nvolume = 0");
    settings.Set("Bad Key", "1");
    settings.Set("", "1");
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(dir.Read("settings.cfg"), "sound = off\n");
    EXPECT_FALSE(settings.GetBool("sound", true));
}

// With a folder at the path, Load fails and Set logs without saving. The value is still held in
// memory, so GetInt gives 30, and the folder and its contents stay untouched.
TEST(Settings, AFolderInItsPlaceIsLeftAloneAndTheValueHeldForNow)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "settings.cfg" / "inside");
    CSettings settings(dir.File("settings.cfg"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.Load());
    settings.Set("volume", "30");
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(settings.Saved());
    EXPECT_EQ(settings.GetInt("volume", 70, 0, 100), 30);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "settings.cfg" / "inside"));
    EXPECT_FALSE(fs::exists(dir.File("settings.cfg.tmp")));
}

// FoldSoundFile turns the old "sound on/off" file into a sound key and deletes it. An unreadable
// old file means on. A sound key already in settings.cfg wins, and the old file is kept. When
// settings.cfg cannot be written, the value is held in memory and the old file also stays, so its
// setting is not lost.
TEST(Settings, TheOldSoundFileIsFoldedInOnce)
{
    struct Case {
        const char* name;
        const char* soundFile; // nullptr: none
        const char* settings;  // nullptr: none
        bool folderInTheWay;   // settings.cfg cannot be written
        const char* sound;     // Get("sound") afterwards, "" when missing
        bool soundFileGone;
    };
    const Case cases[] = {
        {"off is folded in", "sound off\n", nullptr, false, "off", true},
        {"on is folded in", "sound on\n", nullptr, false, "on", true},
        {"an unreadable old file means on", "garbage", nullptr, false, "on", true},
        {"no old file", nullptr, nullptr, false, "", true},
        {"settings.cfg already says", "sound off\n", "sound = on\n", false, "on", false},
        {"not written: the old file stays", "sound off\n", nullptr, true, "off", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.soundFile != nullptr) {
            dir.Write("sound.cfg", c.soundFile);
        }
        if (c.settings != nullptr) {
            dir.Write("settings.cfg", c.settings);
        }
        if (c.folderInTheWay) {
            fs::create_directory(dir.File("settings.cfg"));
        }
        CSettings settings(dir.File("settings.cfg"));
        testing::internal::CaptureStderr();
        settings.Load();
        settings.FoldSoundFile(dir.File("sound.cfg"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.Get("sound").value_or(""), c.sound);
        EXPECT_EQ(!fs::exists(dir.File("sound.cfg")), c.soundFileGone);
        // Only when the fold actually wrote settings.cfg does a fresh load confirm that the value
        // reached the disk.
        if (!c.folderInTheWay && c.soundFile != nullptr && c.settings == nullptr) {
            CSettings again(dir.File("settings.cfg"));
            EXPECT_TRUE(again.Load());
            EXPECT_EQ(again.Get("sound").value_or(""), c.sound) << "kept in settings.cfg";
        }
    }
}

} // namespace
