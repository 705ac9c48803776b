// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The registry's tables: race levels, games in single- and multi-game mode, the lobby,
// and the id counters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/NetHarness.h"
#include "net/server/GameRegistry.h"
#include "net/server/IdPool.h"
#include "net/server/LevelTable.h"

namespace {

// Only three of the four files are expected, and in the order 1, 2, 10, which is not plain byte
// order, where "10_" would sort before "2_".
TEST(LevelTable, KeysFollowTheListingAndPathsUseTheWholeFolderAndName)
{
    TempDir dir;
    const std::string folder = dir.Path().string() + "/a-level-folder-longer-than-twenty-bytes";
    std::filesystem::create_directories(folder);
    const std::string longName = "10_a_name_longer_than_twenty_bytes.txt";
    for (const std::string name : {"2_beta.txt", longName.c_str(), "1_alpha.txt", "notes.md"}) {
        std::ofstream(folder + "/" + name) << name;
    }
    // Built from a folder without a trailing slash; GetPath is expected to insert the separator
    // itself.
    const CLevelTable table(folder); // no trailing slash given
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.Entries()[0].fileName.ToString(), "1_alpha.txt");
    EXPECT_EQ(table.Entries()[1].fileName.ToString(), "2_beta.txt");
    // The listed name is cut to 20 bytes, but GetPath and ReadFile below must still reach the file
    // by its whole name.
    EXPECT_EQ(table.Entries()[2].fileName.ToString(), longName.substr(0, 20));
    EXPECT_EQ(table.Entries()[2].index, 2);

    std::string path;
    ASSERT_TRUE(table.GetPath(1, path));
    EXPECT_EQ(path, folder + "/2_beta.txt");
    ASSERT_TRUE(table.GetPath(2, path));
    EXPECT_EQ(path, folder + "/" + longName);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(table.ReadFile(2, bytes), CLevelTable::EReadResult::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), longName);
    // Key 3 equals Count, one past the last entry.
    EXPECT_FALSE(table.GetPath(3, path));
    EXPECT_EQ(table.ReadFile(3, bytes), CLevelTable::EReadResult::UnknownKey);
}

TEST(LevelTable, EntryNamesAndNumbers)
{
    struct Case {
        const char* file;
        const char* shortName;
        uint8_t number;
    };
    const Case cases[] = {
        {"12_canyon.txt", "2_canyo", 12}, // from the 2nd character, six shorter than the name
        {"abcdefg", "b", 0},              // seven characters: one left
        {"abcdef", "", 0},                // shorter than seven: empty
        {"x", "", 0},
        {"300_wrap.txt", "00_wra", 44}, // 300 cut to 8 bits
        {"7_a_really_long_file_name.txt", "_a_really_", 7},
        {"99999999999999999999999_x.txt", "9999999999", 255}, // past every integer: no overflow
    };
    for (const Case& c : cases) {
        // The last two cases show the short name capped at ten characters; the passed index 4 is
        // kept unchanged.
        const LevelEntry entry = CLevelTable::MakeEntry(4, c.file);
        EXPECT_EQ(entry.shortName.ToString(), c.shortName) << c.file;
        EXPECT_EQ(entry.number, c.number) << c.file;
        EXPECT_EQ(entry.index, 4);
    }
}

TEST(LevelTable, MissingFolderIsEmptyAndOversizedFilesAreRefused)
{
    // A missing folder yields an empty table rather than a failure.
    EXPECT_EQ(CLevelTable("/nonexistent/qublo/levels/").Count(), 0u);

    TempDir dir;
    // Exactly kMaxMapFileSize bytes is accepted and one more is TooLong; a directory named like a
    // level is still listed (count 3) but reads as Unreadable.
    dir.Write("a_fits.txt", std::string(kMaxMapFileSize, 'x'));
    dir.Write("b_long.txt", std::string(kMaxMapFileSize + 1, 'x'));
    std::filesystem::create_directory(dir.Path() / "c_folder.txt");
    const CLevelTable table(dir.Path().string());
    ASSERT_EQ(table.Count(), 3u);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(table.ReadFile(0, bytes), CLevelTable::EReadResult::Ok);
    EXPECT_EQ(bytes.size(), kMaxMapFileSize);
    EXPECT_EQ(table.ReadFile(1, bytes), CLevelTable::EReadResult::TooLong);
    EXPECT_EQ(table.ReadFile(2, bytes), CLevelTable::EReadResult::Unreadable);
}

TEST(LevelTable, AtMost256LevelsSoNoKeyIsTakenTwice)
{
    TempDir dir;
    for (int i = 0; i < 260; ++i) {
        dir.Write(std::to_string(i) + ".txt", "x");
    }
    const CLevelTable table(dir.Path().string());
    // With 260 files, 256 are kept, one per one-byte key, and LeftOut counts the other four; entry
    // 255 being "255.txt" again shows numeric order.
    EXPECT_EQ(table.Count(), 256u);
    EXPECT_EQ(table.LeftOut(), 4u);
    EXPECT_EQ(table.Entries()[0].fileName.ToString(), "0.txt");
    EXPECT_EQ(table.Entries()[255].fileName.ToString(), "255.txt");
}

TEST(IdPool, SkipsZeroAndIdsInUseAfterTheCounterWraps)
{
    // The counter starts at 65534; with false, 0 is skipped on wrap, while the games pool created
    // with true hands out 0.
    CIdPool players(65534, false);
    EXPECT_EQ(players.Acquire(), 65534);
    EXPECT_EQ(players.Acquire(), 65535);
    EXPECT_EQ(players.Acquire(), 1); // 0 is never handed out
    players.Release(65535);
    for (int i = 0; i < 65532; ++i) {
        ASSERT_TRUE(players.Acquire().has_value());
    }
    // Trace: ids 65534 and 1 are held after the release, so 2..65533 (65532 ids) are free; the
    // loop takes them all and only 65535 remains.
    EXPECT_EQ(players.Acquire(), 65535); // the only one free
    EXPECT_EQ(players.Acquire(), std::nullopt);

    CIdPool games(0, true);
    EXPECT_EQ(games.Acquire(), 0);
}

class Registry : public ::testing::Test {
protected:
    // Password and the other fields keep their defaults.
    CreateGameRequest Settings(uint8_t maxPlayers, uint8_t lateJoin = 1)
    {
        CreateGameRequest settings;
        settings.name = GameName::FromString("RACE");
        settings.maxPlayers = maxPlayers;
        settings.lateJoin = lateJoin;
        return settings;
    }

    TestWorld world;
    LevelFolder levels{2};
};

TEST_F(Registry, SingleGameModeRefusesASecondGameUntilTheFirstIsEmpty)
{
    // The false argument selects single-game mode.
    CGameRegistry registry(false, levels.Path(), world.Environment());
    LocalClient a(registry);
    LocalClient b(registry);
    const auto first = registry.CreateGame(Settings(4), a.Handler());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.CreateGame(Settings(4), b.Handler()), nullptr);
    // b joins the existing game instead of creating a second one.
    EXPECT_NE(registry.JoinGame(first->GetId(), b.Handler(), Password{}), nullptr);

    registry.LeaveGame(first, a.id);
    EXPECT_NE(registry.FindGame(first->GetId()), nullptr); // b is still in it
    registry.LeaveGame(first, b.id);
    EXPECT_EQ(registry.FindGame(first->GetId()), nullptr);
    // The game disappears from the table and closes only once its last player leaves; its old id
    // can no longer be joined.
    EXPECT_TRUE(first->IsClosed());
    EXPECT_EQ(registry.JoinGame(first->GetId(), a.Handler(), Password{}), nullptr);
    EXPECT_NE(registry.CreateGame(Settings(4), b.Handler()), nullptr);
}

TEST_F(Registry, AGameItsCreatorCannotJoinIsNeverListed)
{
    CGameRegistry registry(false, levels.Path(), world.Environment());
    LocalClient a(registry);
    // A maximum of 0 players is refused, leaves no game behind, and does not block a later valid
    // create in single-game mode.
    EXPECT_EQ(registry.CreateGame(Settings(0), a.Handler()), nullptr);
    EXPECT_EQ(registry.GetGameCount(), 0u);
    EXPECT_NE(registry.CreateGame(Settings(2), a.Handler()), nullptr); // nothing blocks the one game
}

TEST_F(Registry, ListsAndCountsGamesInIdOrderFromTheRequestedPosition)
{
    CGameRegistry registry(true, levels.Path(), world.Environment());
    LocalClient a(registry);
    LocalClient b(registry);
    LocalClient c(registry);
    // g0 is full with its creator alone; g2 refuses late joins, yet the Joinable filter below
    // still keeps it and drops only g0.
    const auto g0 = registry.CreateGame(Settings(1), a.Handler()); // full
    const auto g1 = registry.CreateGame(Settings(4), b.Handler());
    const auto g2 = registry.CreateGame(Settings(4, 0), c.Handler());
    ASSERT_TRUE(g0 && g1 && g2);

    std::vector<GameInfo> out;
    // Arguments are filter, count, first position: position 2 starts at the second game in id
    // order.
    registry.ListGames(EGameFilter::All, 10, 2, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, g1->GetId());
    EXPECT_EQ(out[1].id, g2->GetId());
    registry.ListGames(EGameFilter::All, 10, 0, out);
    EXPECT_EQ(out.size(), 3u);
    // A count of 0 returns nothing even with games present.
    registry.ListGames(EGameFilter::All, 0, 0, out);
    EXPECT_TRUE(out.empty());
    registry.ListGames(EGameFilter::Joinable, 10, 0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, g1->GetId());
    EXPECT_EQ(registry.CountGames(EGameFilter::All), 3);
    EXPECT_EQ(registry.CountGames(EGameFilter::Joinable), 2);
}

TEST_F(Registry, AGameListIsCountedAndFilledFromTheSameGames)
{
    CGameRegistry registry(true, levels.Path(), world.Environment());
    LocalClient a(registry);
    LocalClient b(registry);
    LocalClient c(registry);
    const auto g0 = registry.CreateGame(Settings(1), a.Handler()); // full
    const auto g1 = registry.CreateGame(Settings(4), b.Handler());
    const auto g2 = registry.CreateGame(Settings(4, 0), c.Handler());
    ASSERT_TRUE(g0 && g1 && g2);
    const uint16_t id0 = g0->GetId(), id1 = g1->GetId(), id2 = g2->GetId();
    constexpr EGameFilter kAll = EGameFilter::All;
    constexpr EGameFilter kJoinable = EGameFilter::Joinable;
    struct Case {
        const char* name;
        GameListRequest request; // filter, hasCount, count, first
        size_t records;
        std::vector<uint16_t> ids; // the records after these are zero
    };
    // recordCount is the requested count when hasCount is set, else every match from the start
    // regardless of first; for example, first 2 without a count gives 3 records but only two ids.
    const Case cases[] = {
        {"all games", {kAll, 0, 0, 0}, 3, {id0, id1, id2}},
        {"joinable games", {kJoinable, 0, 0, 0}, 2, {id1, id2}},
        {"more asked for than there are", {kAll, 1, 5, 0}, 5, {id0, id1, id2}},
        {"no count, from the second: every match counts", {kAll, 0, 0, 2}, 3, {id1, id2}},
        {"one joinable from the second", {kJoinable, 1, 1, 2}, 1, {id2}},
        {"none asked for", {kAll, 1, 0, 0}, 0, {}},
    };
    for (const Case& row : cases) {
        const CGameRegistry::GameListing listing = registry.ListGames(row.request);
        EXPECT_EQ(listing.recordCount, row.records) << row.name;
        std::vector<uint16_t> ids;
        for (const GameInfo& info : listing.games) {
            ids.push_back(info.id);
        }
        EXPECT_EQ(ids, row.ids) << row.name;
    }
}

TEST_F(Registry, LobbyExistsInMultiGameModeOnly)
{
    CGameRegistry single(false, levels.Path(), world.Environment());
    LocalClient a(single);
    // Single-game mode has no lobby, so the add is ignored.
    single.AddToLobby(&a.Handler());
    EXPECT_EQ(single.GetLobbySize(), 0u);

    CGameRegistry multi(true, levels.Path(), world.Environment());
    LocalClient b(multi);
    LocalClient c(multi);
    ASSERT_TRUE(b.LogIn("BEE"));
    ASSERT_TRUE(c.LogIn("CEE"));
    // b was already in the lobby after its log-in; adding again keeps one entry, and lobby order
    // follows log-in order.
    multi.AddToLobby(&b.Handler()); // listed once only
    std::vector<PlayerIdent> idents;
    multi.GetLobbyIdents(idents);
    ASSERT_EQ(idents.size(), 2u);
    EXPECT_EQ(idents[0].id, b.id);
    EXPECT_EQ(idents[0].name.ToString(), "BEE");
    EXPECT_EQ(idents[1].name.ToString(), "CEE");
    // Removing b leaves only c.
    multi.RemoveFromLobby(&b.Handler());
    EXPECT_EQ(multi.GetLobbySize(), 1u);
}

} // namespace
