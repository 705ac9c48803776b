// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the race screens make of a typed server address, what they remember between runs
// of the program, and the reason they give for a refused join.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/WireRecords.h"
#include "support/TempDir.h"
#include "view/JoinRefusal.h"
#include "view/RaceSettings.h"
#include "view/ServerAddress.h"

namespace {

// Default port handed to ParseServerAddress; every valid case typed without a port expects it back
// unchanged.
constexpr uint16_t kRacePort = 12345;

TEST(ServerAddressField, TakesAHostWithOrWithoutAPortAndRefusesTheRest)
{
    struct Case {
        const char* typed;
        bool valid;
        const char* host;
        uint16_t port;
    };
    // Ports from 1 to 65535 are taken, and leading zeros are read as a number, so "007" gives 7.
    // Refused cases: an empty host or port, 0, values past 65535 (including ones too long for any
    // integer), signs, letters or spaces in the port, more than one colon (so "::1" too), and
    // spaces in the host.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1", kRacePort},
        {"localhost", true, "localhost", kRacePort},
        {"127.0.0.1:23456", true, "127.0.0.1", 23456},
        {"localhost:1", true, "localhost", 1},
        {"127.255.255.254:65535", true, "127.255.255.254", 65535},
        {"127.0.0.7:007", true, "127.0.0.7", 7},
        {"", false, "", 0},
        {":23456", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:99999999999999999999", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1:12a", false, "", 0},
        {"127.0.0.1: 80", false, "", 0},
        {"::1", false, "", 0},
        {"a:b:80", false, "", 0},
        {"rechner mit raum", false, "", 0},
        {"127.255.255.254:655350", false, "", 0}, // one past the longest
    };
    for (const Case& c : cases) {
        const ServerAddress parsed = ParseServerAddress(c.typed, kRacePort);
        EXPECT_EQ(parsed.valid, c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(parsed.host, c.host) << c.typed;
            EXPECT_EQ(parsed.port, c.port) << c.typed;
        } else {
            // A refused address must carry a non-empty problem text; host and port are not checked
            // then.
            EXPECT_STRNE(parsed.problem, "") << c.typed;
        }
    }
}

TEST(JoinRefusal, SaysTheLikelyReasonFromTheListedGame)
{
    struct Case {
        uint8_t players, maxPlayers, hasPassword;
        const char* text;
    };
    // Expected order: a password listing always gives the password text, even at 4/4. Otherwise a
    // count at or above the maximum reads as full, so 5/4 and 0/0 are full. Anything else gets the
    // general error.
    const Case cases[] = {
        {4, 4, 0, "Spiel ist voll!"},
        {5, 4, 0, "Spiel ist voll!"}, // a list that says more than the maximum
        {1, 4, 1, "Falsches Passwort!"},
        {4, 4, 1, "Falsches Passwort!"}, // checked first, and a bot may give its seat
        {1, 4, 0, "Fehler beim Beitreten!"},
        {0, 0, 0, "Spiel ist voll!"},
    };
    for (const Case& c : cases) {
        GameInfo listed;
        listed.playerCount = c.players;
        listed.maxPlayers = c.maxPlayers;
        listed.hasPassword = c.hasPassword;
        // The message prints the counts through int, because uint8_t would stream as a character.
        EXPECT_STREQ(JoinRefusalText(listed), c.text)
            << int(c.players) << "/" << int(c.maxPlayers) << " password " << int(c.hasPassword);
    }
}

TEST(RaceSettings, RemembersTheAddressAndMaximumAcrossRuns)
{
    TempDir dir;
    const std::string file = dir.File("race.cfg");
    {
        CRaceSettings first(file);
        // A file that does not exist yet gives an empty address and the default maximum of "2".
        EXPECT_EQ(first.Address(), "");
        EXPECT_EQ(first.MaxPlayers(), "2");
        first.RememberAddress("127.0.0.1:23456");
        first.RememberMaxPlayers("6");
        // Rejected values leave the last accepted one in place, so after these three calls the
        // address and the maximum are still the earlier pair.
        first.RememberAddress("bad:port"); // not an address: the good one stays
        first.RememberMaxPlayers("ab");    // not a count
        first.RememberMaxPlayers("");      // an emptied field
        EXPECT_EQ(first.Address(), "127.0.0.1:23456");
        EXPECT_EQ(first.MaxPlayers(), "6");
    }
    // By the time first has left its scope the file holds one "key value" line per setting, with
    // the address first and each line ending in a newline.
    EXPECT_EQ(dir.Read("race.cfg"), "address 127.0.0.1:23456\nplayers 6\n");
    const CRaceSettings next(file);
    EXPECT_EQ(next.Address(), "127.0.0.1:23456");
    EXPECT_EQ(next.MaxPlayers(), "6");
}

// A file that is not ours remembers nothing, with a log line, and is never a crash.
TEST(RaceSettings, AFileThatIsNotOursRemembersNothing)
{
    struct Case {
        const char* name;
        std::string contents;
        const char* address;
        const char* players;
        bool logged;
    };
    // Files that are read: either line order and no final newline. Any unknown line, repeated key,
    // bad port, over-long address, three-digit count, oversized file or zero byte discards both
    // values back to their defaults and logs.
    const Case cases[] = {
        {"empty", "", "", "2", false},
        {"players only, no newline", "players 12", "", "12", false},
        {"address only", "address localhost\n", "localhost", "2", false},
        {"either order", "players 3\naddress 127.0.0.7:80\n", "127.0.0.7:80", "3", false},
        {"unknown line", "address 127.0.0.7\nfarbe blau\n", "", "2", true},
        {"address twice", "address a\naddress b\n", "", "2", true},
        {"bad port", "address 127.0.0.7:70000\n", "", "2", true},
        {"address too long", "address " + std::string(22, 'a') + "\n", "", "2", true},
        {"three digits", "players 100\n", "", "2", true},
        {"too big", "address a\n" + std::string(200, '\n'), "", "2", true},
        {"zero byte", std::string("address a\0b\n", 12), "", "2", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("race.cfg", c.contents);
        // Only the constructor's stderr is captured, so the log check sees just what loading the
        // file wrote.
        testing::internal::CaptureStderr();
        const CRaceSettings settings(dir.File("race.cfg"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.Address(), c.address) << c.name;
        EXPECT_EQ(settings.MaxPlayers(), c.players) << c.name;
        // Any stderr output counts as a log line, and the clean cases must write nothing at all.
        EXPECT_EQ(!log.empty(), c.logged) << c.name << ": " << log;
    }
}

} // namespace
