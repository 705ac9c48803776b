// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The wire protocol byte for byte: records, every request and every answer against
// hand-written byte strings, and the bounds of the field helpers and the message buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientRequests.h"
#include "net/Message.h"
#include "net/MessageTable.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/WireIO.h"
#include "net/WireRecords.h"
#include "support/Hex.h"

namespace {

// A null message prints as "(null)", so a failed encode shows up as a readable mismatch and is
// never dereferenced.
std::string HexOf(const std::unique_ptr<CMessage>& message)
{
    return message ? ToHex(message->GetData(), message->size) : "(null)";
}

// The message size is the count of bytes given, not the two-byte length at the front of the hex
// text, so tests can build messages that announce more bytes than they carry.
std::unique_ptr<CMessage> MessageOf(const std::string& hex)
{
    const std::vector<uint8_t> bytes = FromHex(hex);
    return std::make_unique<CMessage>(static_cast<uint16_t>(bytes.size()), bytes.data());
}

// "RACE" game, id 0x0102, password set, running, 3 members, 2 players, max 4, late join,
// no spectators, 5 rounds, round 1.
GameInfo SampleInfo()
{
    GameInfo info;
    info.id = 0x0102;
    info.name = GameName::FromString("RACE");
    info.hasPassword = 1;
    info.state = GameState::Running;
    info.memberCount = 3;
    info.playerCount = 2;
    info.maxPlayers = 4;
    info.lateJoin = 1;
    info.spectatorsAllowed = 0;
    info.roundCount = 5;
    info.currentRound = 1;
    return info;
}
// Every GameInfo byte after the two-byte id: the name zero-padded to its fixed width, then one
// byte for each field in the order SampleInfo sets them.
const char* kSampleInfoTail = "52 41 43 45 00 00 00 00 00 00 00 00 00 00 00 01 02 03 02 04 01 00 05 01";

PlayerStateBlock SampleBlock()
{
    PlayerStateBlock block;
    block.fuel = 100.0f;   // 0x42c80000
    block.damage = 2.5f;   // 0x40200000
    block.roll = -1.0f;    // 0xbf800000
    block.heading = 90.0f; // 0x42b40000
    block.pitch = 0.5f;    // 0x3f000000
    block.velocityX = 1.0f;
    block.velocityZ = -2.0f; // 0xc0000000
    block.positionX = 3.0f;  // 0x40400000
    block.positionY = 0.25f; // 0x3e800000
    block.positionZ = 4.0f;  // 0x40800000
    // The footprint values run from -4 to 3, so negative values, zero and positive values are all
    // checked at their offsets.
    for (size_t i = 0; i < block.footprint.size(); ++i) {
        block.footprint[i] = static_cast<float>(i) - 4.0f;
    }
    return block;
}
// Little-endian floats at their offsets; the reserved stretches zero.
const char* kSampleBlockHex =
    "00 00 c8 42  00 00 00 00  00 00 20 40  00 00 00 00" //  0 fuel, 4 reserved, 8 damage, 12 reserved
    "00 00 80 bf  00 00 b4 42  00 00 00 3f"              // 16 roll, heading, pitch
    "00 00 80 3f  00 00 00 c0"                           // 28 velocityX, velocityZ
    "00 00 40 40  00 00 80 3e  00 00 80 40"              // 36 position x, y, z
    "00 00 80 c0  00 00 40 c0  00 00 00 c0  00 00 80 bf" // 48 footprint -4 -3 -2 -1
    "00 00 00 00  00 00 80 3f  00 00 00 40  00 00 40 40" //    footprint 0 1 2 3
    "00 00 00 00  00 00 00 00  00 00 00 00";             // 80 reserved

// The reader takes an explicit offset for each read. Bytes past the end read as zero and set a
// Short flag that stays set, while reads that fit leave it clear. U32BE(1) over three bytes yields
// 34 56 00 00.
TEST(WireIO, ReadsPastTheEndGiveZerosAndMarkTheReaderShort)
{
    const uint8_t bytes[] = {0x12, 0x34, 0x56};
    CWireReader in(bytes, sizeof bytes);
    EXPECT_EQ(in.U16BE(0), 0x1234);
    EXPECT_EQ(in.U16LE(1), 0x5634);
    EXPECT_FALSE(in.Short());
    EXPECT_EQ(in.U32BE(1), 0x34560000u); // the two missing bytes read as zero
    EXPECT_TRUE(in.Short());

    CWireReader far(bytes, sizeof bytes);
    uint8_t out[4] = {9, 9, 9, 9};
    far.Bytes(SIZE_MAX - 1, out, 4); // an offset near the top must not wrap round
    // The destination is overwritten with zeros rather than left at 9, so a short read still
    // leaves defined bytes.
    EXPECT_EQ(ToHex(out, 4), "00 00 00 00");
    EXPECT_TRUE(far.Short());
}

// A write that does not fit in full writes nothing: U32BE at offset 1 would need bytes 1 to 4 of a
// 4-byte buffer, so the earlier bytes stay as they were and Failed turns true.
TEST(WireIO, WritesPastTheEndWriteNothingAndFail)
{
    uint8_t bytes[4] = {};
    CWireWriter out(bytes, sizeof bytes);
    out.U16BE(0, 0xABCD);
    out.U16LE(2, 0x0102);
    EXPECT_FALSE(out.Failed());
    out.U32BE(1, 0xFFFFFFFF);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(ToHex(bytes, 4), "ab cd 02 01");
}

// The id is big-endian by default and IdOrder::LittleEndian swaps only the id, leaving the tail
// identical. The second Write reuses the writer and buffer and overwrites the first, and reading
// with the same order gives back an equal GameInfo.
TEST(WireRecords, GameInfoIdIsBigEndianExceptWhereAskedLittle)
{
    uint8_t bytes[GameInfo::kSize];
    CWireWriter out(bytes, sizeof bytes);
    SampleInfo().Write(out, 0);
    EXPECT_EQ(ToHex(bytes, sizeof bytes), Hex(std::string("01 02 ") + kSampleInfoTail));
    SampleInfo().Write(out, 0, IdOrder::LittleEndian);
    EXPECT_EQ(ToHex(bytes, sizeof bytes), Hex(std::string("02 01 ") + kSampleInfoTail));

    CWireReader in(bytes, sizeof bytes);
    GameInfo back;
    back.Read(in, 0, IdOrder::LittleEndian);
    EXPECT_EQ(back, SampleInfo());
}

TEST(WireRecords, FullWidthTextTravelsWithoutTerminatorAndReadsBackWhole)
{
    // Fourteen letters are more than the name field holds. The expected bytes show a 2-byte id
    // followed by 10 name bytes with no terminator, and reading them back gives all 10 letters
    // without running into the filler after the field.
    const PlayerIdent ident{0x0203, PlayerName::FromString("ABCDEFGHIJKLMN")};
    uint8_t bytes[PlayerIdent::kSize + 2];
    std::memset(bytes, 0x7E, sizeof bytes); // what follows the field is never read
    CWireWriter out(bytes, sizeof bytes);
    ident.Write(out, 0);
    EXPECT_EQ(ToHex(bytes, PlayerIdent::kSize), Hex("02 03 41 42 43 44 45 46 47 48 49 4a"));
    CWireReader in(bytes, sizeof bytes);
    PlayerIdent back;
    back.Read(in, 0);
    EXPECT_EQ(back.name.ToString(), "ABCDEFGHIJ");
    // A shorter name comes back without its zero padding.
    EXPECT_EQ(PlayerName::FromString("AB").ToString(), "AB");
}

TEST(WireRecords, StateBlockFloatsAreLittleEndianAtTheirOffsets)
{
    uint8_t bytes[PlayerStateBlock::kSize];
    CWireWriter out(bytes, sizeof bytes);
    SampleBlock().Write(out, 0);
    EXPECT_EQ(ToHex(bytes, sizeof bytes), Hex(kSampleBlockHex));

    std::vector<uint8_t> withReserved = FromHex(kSampleBlockHex);
    // Offsets 4 and 91 lie inside the reserved stretches at 4 and 80 to 91 shown in the layout.
    withReserved[4] = 0x55; // reserved bytes are not part of the record
    withReserved[91] = 0x55;
    CWireReader in(withReserved.data(), withReserved.size());
    PlayerStateBlock back;
    back.Read(in, 0);
    // The buffer is exactly one block long, so the read stays within bounds and Short stays false.
    EXPECT_FALSE(in.Short());
    // Writing the block back gives zeros where 0x55 was, so Read drops the reserved bytes and
    // Write zeroes them.
    back.Write(out, 0);
    EXPECT_EQ(ToHex(bytes, sizeof bytes), Hex(kSampleBlockHex));
}

TEST(WireRecords, ScoreRecordAndLevelEntryLayout)
{
    // One buffer sized for the larger LevelEntry serves both records: the score check looks only
    // at its first ScoreRecord::kSize bytes, and the level entry then overwrites them.
    uint8_t bytes[LevelEntry::kSize] = {};
    CWireWriter out(bytes, sizeof bytes);
    ScoreRecord{7, PlayerStatus::Racing, PlayerRole::Player}.Write(out, 0);
    EXPECT_EQ(ToHex(bytes, ScoreRecord::kSize), "00 00 07 03 01 00");

    LevelEntry entry;
    entry.index = 2;
    entry.fileName = FixedText<20>::FromString("12_canyon_run.txt");
    entry.shortName = FixedText<10>::FromString("2_canyon_r");
    entry.number = 12;
    entry.Write(out, 0);
    // The layout is an index byte, a 20-byte file name zero-padded, a 10-byte short name filled to
    // the end with no terminator, and the number as one byte (12 is 0c).
    EXPECT_EQ(ToHex(bytes, sizeof bytes), Hex("02"
                                              "31 32 5f 63 61 6e 79 6f 6e 5f 72 75 6e 2e 74 78 74 00 00 00"
                                              "32 5f 63 61 6e 79 6f 6e 5f 72"
                                              "0c"));
}

// A case's name: the type's name in the message table, and what sets the case apart.
std::string RequestName(MessageType type, const char* detail = "")
{
    // This is the MessageType overload from the message table, not the hex helper of the same
    // name.
    return std::string(MessageOf(type).requestName) + detail;
}
std::string AnswerName(MessageType type, const char* detail = "")
{
    return std::string(MessageOf(type).answerName) + detail;
}

// A null hex means the expected bytes are built from the sample block, which the StateUpdate case
// needs.
struct RequestCase {
    std::string name;
    std::function<std::unique_ptr<CMessage>()> encode;
    const char* hex;
};

// Every request opens with its total length as two big-endian bytes, counting those bytes, then a
// type byte, so a request with no body is "00 03" plus the type. Bodiless types use the
// MessageType overload of EncodeRequest.
TEST(ClientRequests, EveryTypeEncodesToItsBytes)
{
    CreateGameRequest create;
    create.name = GameName::FromString("RACE");
    create.maxPlayers = 4;
    create.lateJoin = 1;
    create.spectatorsAllowed = 1;
    create.password = Password::FromString("geheim");
    StateUpdateRequest update;
    update.block = SampleBlock();

    const std::vector<RequestCase> cases = {
        {RequestName(MessageType::Hello), [] { return EncodeRequest(HelloRequest{PlayerName::FromString("PILOT")}); },
         "00 0d 00 50 49 4c 4f 54 00 00 00 00 00"},
        {RequestName(MessageType::QuitGame), [] { return EncodeRequest(MessageType::QuitGame); }, "00 03 01"},
        {RequestName(MessageType::Time), [] { return EncodeRequest(MessageType::Time); }, "00 03 04"},
        {RequestName(MessageType::CreateGame), [&] { return EncodeRequest(create); },
         "00 1f 05 52 41 43 45 00 00 00 00 00 00 00 00 00 00 00 04 01 01 67 65 68 65 69 6d 00 00 00 00"},
        {RequestName(MessageType::GameCount), [] { return EncodeRequest(GameCountRequest{EGameFilter::Joinable}); },
         "00 04 06 01"},
        {RequestName(MessageType::GameList),
         [] {
             // After the filter and the count flag, both 16-bit values are big-endian: 0x0203 then
             // 0x0405.
             return EncodeRequest(GameListRequest{EGameFilter::Joinable, 1, 0x0203, 0x0405});
         },
         "00 09 07 01 01 02 03 04 05"},
        {RequestName(MessageType::GameDetails), [] { return EncodeRequest(GameDetailsRequest{0x0a0b}); },
         "00 05 08 0a 0b"},
        {RequestName(MessageType::LobbyPlayers), [] { return EncodeRequest(MessageType::LobbyPlayers); }, "00 03 09"},
        {RequestName(MessageType::LevelList), [] { return EncodeRequest(MessageType::LevelList); }, "00 03 0a"},
        {RequestName(MessageType::MapFile), [] { return EncodeRequest(MapFileRequest{2}); }, "00 04 0b 02"},
        {RequestName(MessageType::ConfigureLevels, " add"),
         [] {
             // In add mode the body is the mode byte, a one-byte key count and the keys.
             return EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {3, 5}});
         },
         "00 07 0c 00 02 03 05"},
        {RequestName(MessageType::ConfigureLevels, " remove"),
         [] {
             // Remove mode puts a zero byte before its single key, which gives a different layout
             // from add mode.
             return EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Remove, {4}});
         },
         "00 06 0c 01 00 04"},
        {RequestName(MessageType::Ready), [] { return EncodeRequest(MessageType::Ready); }, "00 03 0d"},
        {RequestName(MessageType::JoinGame),
         [] {
             return EncodeRequest(JoinGameRequest{0x0102, Password::FromString("pw")});
         },
         "00 0f 0e 01 02 70 77 00 00 00 00 00 00 00 00"},
        {RequestName(MessageType::LeaveGame), [] { return EncodeRequest(MessageType::LeaveGame); }, "00 03 0f"},
        {RequestName(MessageType::Died), [] { return EncodeRequest(MessageType::Died); }, "00 03 10"},
        {RequestName(MessageType::StateUpdate), [&] { return EncodeRequest(update); }, nullptr},
        {RequestName(MessageType::GamePlayers), [] { return EncodeRequest(MessageType::GamePlayers); }, "00 03 12"},
        {RequestName(MessageType::Scores), [] { return EncodeRequest(MessageType::Scores); }, "00 03 13"},
        {RequestName(MessageType::RoundWon), [] { return EncodeRequest(MessageType::RoundWon); }, "00 03 15"},
    };
    for (const RequestCase& c : cases) {
        // The StateUpdate length 0x5f = 95 is the 3 header bytes plus the 92-byte block.
        const std::string expected = c.hex != nullptr ? Hex(c.hex) : Hex(std::string("00 5f 11 ") + kSampleBlockHex);
        EXPECT_EQ(HexOf(c.encode()), expected) << c.name;
    }
    // A chat request always has a fixed size of 258 bytes (0x0102) whatever the length of the
    // text: the header, then the text zero-padded up to the last byte.
    const std::unique_ptr<CMessage> chat = EncodeRequest(ChatRequest{ChatText::FromString("hallo")});
    ASSERT_EQ(chat->size, 258);
    EXPECT_EQ(ToHex(chat->GetData(), 8), "01 02 03 68 61 6c 6c 6f");
    EXPECT_EQ(chat->GetData()[257], 0);
    // 256 keys cannot be written into the one-byte count, so encoding returns null instead of a
    // message.
    EXPECT_EQ(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, std::vector<uint8_t>(256, 1)}), nullptr);
}

// Request decoders do not check the announced length. Bytes that never arrived read as zero, so
// only the first three password letters survive.
TEST(ClientRequests, DecodersReadTheirFieldsAndCountMissingBytesAsZero)
{
    CreateGameRequest create;
    DecodeRequest(*MessageOf("00 1f 05 52 41 43 45 00 00 00 00 00 00 00 00 00 00 00 04 01 01 67 65 68"), create);
    EXPECT_EQ(create.name.ToString(), "RACE");
    EXPECT_EQ(create.maxPlayers, 4);
    EXPECT_EQ(create.spectatorsAllowed, 1);
    EXPECT_EQ(create.password.ToString(), "geh"); // the rest never arrived

    GameListRequest list;
    // The count gets 02 and then a missing byte read as zero, giving 0x0200, and the first index
    // is missing entirely, so it reads as 0.
    DecodeRequest(*MessageOf("00 06 07 01 01 02"), list);
    EXPECT_EQ(list.filter, EGameFilter::Joinable);
    EXPECT_EQ(list.hasCount, 1);
    EXPECT_EQ(list.count, 0x0200);
    EXPECT_EQ(list.first, 0);

    ConfigureLevelsRequest configure;
    // The keys are sized by the announced count, and the two missing keys read as zero.
    DecodeRequest(*MessageOf("00 06 0c 00 03 07"), configure); // announces 3 keys, carries 1
    EXPECT_EQ(configure.keys, (std::vector<uint8_t>{7, 0, 0}));
    // In remove mode the 09 does not act as a count: a single key, 2, comes back, and it replaces
    // the keys of the earlier decode instead of being added to them.
    DecodeRequest(*MessageOf("00 06 0c 01 09 02"), configure);
    EXPECT_EQ(configure.mode, ELevelsMode::Remove);
    EXPECT_EQ(configure.keys, (std::vector<uint8_t>{2}));

    JoinGameRequest join;
    // A header-only message leaves every field zero or empty.
    DecodeRequest(*MessageOf("00 03 0e"), join);
    EXPECT_EQ(join.id, 0);
    EXPECT_TRUE(join.password.IsEmpty());

    StateUpdateRequest update;
    DecodeRequest(*MessageOf(std::string("00 5f 11 ") + kSampleBlockHex), update);
    EXPECT_EQ(update.block.heading, 90.0f);
    EXPECT_EQ(update.block.footprint[7], 3.0f);

    // RequestLength gives the full length of a type, with a key count where the type has one:
    // StateUpdate (17) is 95, ConfigureLevels (12) with 4 keys is 3 + 1 + 1 + 4 = 9, and Ready
    // (13) is just the 3-byte header.
    EXPECT_EQ(RequestLength(17), 95u);
    EXPECT_EQ(RequestLength(12, 4), 9u);
    EXPECT_EQ(RequestLength(13), 3u);
}

struct AnswerCase {
    std::string name;
    std::function<std::unique_ptr<CMessage>()> encode;
    // The hex is held as std::string so that cases can be joined from the shared pieces below.
    std::string hex;
};

// Answers use the same length and type header; most then carry a status byte, 01 in the Ok cases
// here. The Hello answer follows it with a 32-bit and a 16-bit value, both big-endian.
TEST(ServerAnswers, EveryTypeEncodesToItsBytes)
{
    GameInfo second = SampleInfo();
    second.id = 0x0007;
    ScoresAnswer scores{{0x0001, 0x0102},
                        {ScoreRecord{2, PlayerStatus::Racing, PlayerRole::Creator},
                         ScoreRecord{0, PlayerStatus::Out, PlayerRole::Player}}};
    PositionsAnswer positions{{0x0005}, {SampleBlock()}};
    LevelEntry level;
    level.index = 1;
    level.fileName = FixedText<20>::FromString("a.txt");
    const std::string info = std::string("01 02 ") + kSampleInfoTail;
    // The 52 zero digits stand for one GameInfo record of 26 zero bytes.
    const std::string zeros26(52, '0');

    const std::vector<AnswerCase> cases = {
        {AnswerName(MessageType::Hello), [] { return EncodeHelloAnswer(0xDEADBEEF, 0x0102); },
         "00 0a 00 01 de ad be ef 01 02"},
        {AnswerName(MessageType::QuitGame), [] { return EncodeStatusOnly(MessageType::QuitGame, ReplyStatus::Ok); },
         "00 04 01 01"},
        {AnswerName(MessageType::Time), [] { return EncodeTimeAnswer(0x01020304); }, "00 08 04 00 01 02 03 04"},
        {AnswerName(MessageType::CreateGame, " ok"), [] { return EncodeCreateGameAnswer(ReplyStatus::Ok, 0x0203); },
         "00 06 05 01 02 03"},
        {AnswerName(MessageType::CreateGame, " in game"),
         [] { return EncodeCreateGameAnswer(ReplyStatus::AlreadyInGame, 9); }, "00 06 05 03 00 00"},
        {AnswerName(MessageType::GameCount), [] { return EncodeGameCountAnswer(0x0102); }, "00 06 06 01 01 02"},
        {AnswerName(MessageType::GameList),
         [&] {
             // The first argument sets the number of record slots: with 3 slots and two games the
             // third record is zero-filled, so the length is 0x54 = 84 = 6 + 3 * 26.
             return EncodeGameListAnswer(3, {SampleInfo(), second});
         },
         "00 54 07 00 00 03" + info + "00 07" + kSampleInfoTail + zeros26},
        {AnswerName(MessageType::GameList, " empty"), [] { return EncodeGameListAnswer(0, {}); }, "00 06 07 00 00 00"},
        {AnswerName(MessageType::GameDetails), [] { return EncodeGameDetailsAnswer(ReplyStatus::Ok, SampleInfo()); },
         "00 1e 08 01" + info},
        {AnswerName(MessageType::GameDetails, " refused"),
         [] { return EncodeGameDetailsAnswer(ReplyStatus::Refused, SampleInfo()); }, "00 1e 08 05" + zeros26},
        {AnswerName(MessageType::LobbyPlayers),
         [] {
             // Lobby players are sent as a 16-bit count and then 12-byte records, an id and a
             // padded name, so 0x12 = 6 + 12.
             return EncodeLobbyPlayersAnswer({PlayerIdent{0x0102, PlayerName::FromString("AB")}});
         },
         "00 12 09 00 00 01 01 02 41 42 00 00 00 00 00 00 00 00"},
        {AnswerName(MessageType::LevelList), [&] { return EncodeLevelListAnswer({level}); },
         "00 26 0a 00 00 01 01 61 2e 74 78 74 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
         "00 00 00 00 00 00 00 00 00 00 00"},
        {AnswerName(MessageType::MapFile),
         [] { return EncodeMapFileAnswer(reinterpret_cast<const uint8_t*>("xyz"), 3); }, "00 09 0b 01 00 03 78 79 7a"},
        {AnswerName(MessageType::MapFile, " not in game"), [] { return EncodeMapFileRefusal(ReplyStatus::NotInGame); },
         "00 06 0b 04 00 00"},
        {AnswerName(MessageType::ConfigureLevels),
         [] { return EncodeStatusOnly(MessageType::ConfigureLevels, ReplyStatus::Refused); }, "00 04 0c 05"},
        {AnswerName(MessageType::Ready), [] { return EncodeStatusOnly(MessageType::Ready, ReplyStatus::NotInGame); },
         "00 04 0d 04"},
        {AnswerName(MessageType::JoinGame),
         [] { return EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::AlreadyInGame); }, "00 04 0e 03"},
        {AnswerName(MessageType::GamePlayers),
         [] {
             // Default-constructed names go out as all-zero name fields.
             return EncodeGamePlayersAnswer(ReplyStatus::Ok, {PlayerIdent{1, {}}, PlayerIdent{2, {}}});
         },
         "00 1e 12 01 00 02 00 01 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00"},
        {AnswerName(MessageType::GamePlayers, " not in game"),
         [] { return EncodeGamePlayersAnswer(ReplyStatus::NotInGame, {}); }, "00 06 12 04 00 00"},
        {AnswerName(MessageType::Scores), [&] { return EncodeScoresAnswer(ReplyStatus::Ok, scores); },
         "00 16 13 01 00 02 00 01 01 02 00 00 02 03 00 00 00 00 00 04 01 00"},
        {AnswerName(MessageType::Positions), [&] { return EncodePositionsAnswer(positions); },
         std::string("00 64 14 00 00 01 00 05 ") + kSampleBlockHex},
        {AnswerName(MessageType::RoundStart),
         [] {
             // Round start writes the game id little-endian (02 01) after the status, then the
             // slot byte and the start time as 32-bit big-endian.
             return EncodeRoundStartAnswer(RoundStartAnswer{SampleInfo(), 1, 0x0A0B0C0D});
         },
         std::string("00 23 15 01 02 01 ") + kSampleInfoTail + "01 0a 0b 0c 0d"},
    };
    for (const AnswerCase& c : cases) {
        EXPECT_EQ(HexOf(c.encode()), Hex(c.hex)) << c.name;
    }
    // A chat line is always 261 bytes (0x0105), with type 0x16, a zero byte, the sender id
    // big-endian and then the padded text.
    const std::unique_ptr<CMessage> chat = EncodeChatLine(ChatLineAnswer{0x0304, ChatText::FromString("hi")});
    ASSERT_EQ(chat->size, 261);
    EXPECT_EQ(ToHex(chat->GetData(), 9), "01 05 16 00 03 04 68 69 00");
}

// Answer decoders, unlike request decoders, return false when a message holds fewer bytes than its
// counts or fixed fields require.
TEST(ServerAnswers, DecodersReadBackAndRefuseMessagesShorterThanTheirCounts)
{
    RoundStartAnswer roundStart;
    ASSERT_TRUE(DecodeAnswer(*EncodeRoundStartAnswer(RoundStartAnswer{SampleInfo(), 3, 77}), roundStart));
    EXPECT_EQ(roundStart.info, SampleInfo());
    EXPECT_EQ(roundStart.slot, 3);
    EXPECT_EQ(roundStart.startTime, 77u);

    PositionsAnswer positions;
    ASSERT_TRUE(
        DecodeAnswer(*EncodePositionsAnswer(PositionsAnswer{{4, 9}, {SampleBlock(), PlayerStateBlock{}}}), positions));
    EXPECT_EQ(positions.ids, (std::vector<uint16_t>{4, 9}));
    EXPECT_EQ(positions.blocks[0].positionZ, 4.0f);

    std::vector<uint8_t> file;
    ASSERT_TRUE(DecodeMapFileAnswer(*EncodeMapFileAnswer(reinterpret_cast<const uint8_t*>("abc"), 3), file));
    EXPECT_EQ(file, (std::vector<uint8_t>{'a', 'b', 'c'}));

    std::vector<GameInfo> games;
    EXPECT_FALSE(
        DecodeAnswer(*MessageOf("00 20 07 00 00 02" + std::string(52, '0')), games)); // two announced, one sent
    std::vector<PlayerIdent> players;
    // The 16-bit count itself is cut short here.
    EXPECT_FALSE(DecodeAnswer(*MessageOf("00 05 09 00 00"), players));
    // The map file announces 5 bytes but carries only 2.
    EXPECT_FALSE(DecodeMapFileAnswer(*MessageOf("00 08 0b 01 00 05 61 62"), file));
    HelloAnswer hello;
    // A Hello answer needs 10 bytes; this message has 8.
    EXPECT_FALSE(DecodeAnswer(*MessageOf("00 08 00 01 00 00 00 01"), hello));
}

// A value outside the range the protocol gives reads back as it came (the side acting on
// it decides), and the range check finds it inside records and lists.
TEST(WireFields, OutOfRangeValuesAreKeptAndNamed)
{
    CreateGameRequest create;
    DecodeRequest(*MessageOf("00 1f 05 52 41 43 45 00 00 00 00 00 00 00 00 00 00 00 04 01 02"), create);
    EXPECT_EQ(create.spectatorsAllowed, 2);
    // OutOfRangeField names the first field outside its protocol range and returns null once every
    // field is back in range.
    EXPECT_STREQ(wire::OutOfRangeField(create), "spectatorsAllowed");
    create.spectatorsAllowed = 1;
    EXPECT_EQ(wire::OutOfRangeField(create), nullptr);

    GameListRequest list;
    DecodeRequest(*MessageOf("00 09 07 07 00 00 00 00 00"), list);
    EXPECT_EQ(static_cast<uint8_t>(list.filter), 7);
    EXPECT_STREQ(wire::OutOfRangeField(list), "filter");

    ScoresAnswer scores;
    // The second record carries status 9, and the check finds it inside the list.
    ASSERT_TRUE(DecodeAnswer(*MessageOf("00 16 13 01 00 02 00 01 01 02 00 00 02 03 00 00 00 00 00 09 01 00"), scores));
    EXPECT_EQ(static_cast<uint8_t>(scores.records[1].status), 9);
    EXPECT_STREQ(wire::OutOfRangeField(scores), "status");

    RoundStartAnswer roundStart{SampleInfo(), 0, 0};
    EXPECT_EQ(wire::OutOfRangeField(roundStart), nullptr);
    // The range check also reaches into the GameInfo nested in the answer.
    roundStart.info.hasPassword = 3;
    EXPECT_STREQ(wire::OutOfRangeField(roundStart), "hasPassword");
}

// Each encoder caps its lists so the message fits the 16-bit length. A count of 65535 is cut to
// kMaxGameListRecords. 6000 players at 12 bytes each would need 72000 bytes, so only (65535 - 6) /
// 12 = 5460 are sent. A map file of kMaxMapFileSize bytes fills exactly 65535 bytes, and one byte
// more makes the encoder return null.
TEST(ServerAnswers, NoAnswerGrowsPastTheLargestMessage)
{
    const std::unique_ptr<CMessage> list = EncodeGameListAnswer(65535, {});
    EXPECT_EQ(list->size, 6 + kMaxGameListRecords * GameInfo::kSize);
    EXPECT_EQ(CWireReader(list->GetData(), list->size).U16BE(4), kMaxGameListRecords);

    const std::vector<PlayerIdent> crowd(6000);
    const std::unique_ptr<CMessage> lobby = EncodeLobbyPlayersAnswer(crowd);
    EXPECT_LE(lobby->size, 65535);
    EXPECT_EQ(CWireReader(lobby->GetData(), lobby->size).U16BE(4), (65535 - 6) / 12);

    const std::vector<uint8_t> fits(kMaxMapFileSize, 'x');
    EXPECT_EQ(EncodeMapFileAnswer(fits.data(), fits.size())->size, 65535);
    const std::vector<uint8_t> tooLong(kMaxMapFileSize + 1, 'x');
    EXPECT_EQ(EncodeMapFileAnswer(tooLong.data(), tooLong.size()), nullptr);
}

// The constructor copies no more than the smaller of size and source count and zero-fills the
// rest; Resize keeps the prefix and zero-fills any growth.
TEST(Message, ConstructorsZeroFillAndCopyAtMostTheSize)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    CMessage partial(6, bytes, 2);
    EXPECT_EQ(ToHex(partial.GetData(), partial.size), "01 02 00 00 00 00");
    CMessage cut(2, bytes, 4);
    EXPECT_EQ(ToHex(cut.GetData(), cut.size), "01 02");
    CMessage empty(0);
    EXPECT_EQ(empty.size, 0);

    CMessage grown(2, bytes);
    grown.Resize(5);
    EXPECT_EQ(ToHex(grown.GetData(), grown.size), "01 02 00 00 00");
    grown.Resize(1);
    EXPECT_EQ(ToHex(grown.GetData(), grown.size), "01");
}

// A part of zero bytes succeeds even at offset 4, the end of the buffer, without using the null
// socket. A range past the end fails, such as 2 + 3 > 4, an offset of 65535, or a whole receive of
// 5 bytes into 4.
TEST(Message, PartsOutsideTheBufferFailAndACountOfZeroSucceedsWithoutASocket)
{
    CMessage message(4);
    EXPECT_TRUE(message.ReceivePart(nullptr, 0, 0));
    EXPECT_TRUE(message.ReceivePart(nullptr, 4, 0));
    EXPECT_FALSE(message.ReceivePart(nullptr, 2, 3));
    EXPECT_FALSE(message.ReceivePart(nullptr, 65535, 2));
    EXPECT_FALSE(message.SendPart(nullptr, 3, 2));
    EXPECT_FALSE(message.ReceiveFrom(nullptr, 5));
}

// The batch header is 8 bytes: the token, then the message count, each 32-bit big-endian.
TEST(Protocol, BatchHeaderIsTokenThenCountBigEndian)
{
    uint8_t bytes[kBatchHeaderSize];
    CWireWriter out(bytes, sizeof bytes);
    BatchHeader{0x01020304, 0x00000105}.Write(out);
    EXPECT_EQ(ToHex(bytes, sizeof bytes), "01 02 03 04 00 00 01 05");
}

// EncodeBatch replaces the contents of its buffer: the stale 0xFF bytes of the longer earlier
// batch disappear, and the messages follow the header in order, each with its own length. An empty
// list leaves just the header with a count of zero.
TEST(Protocol, BatchIsHeaderThenEveryMessageAndReplacesItsBuffer)
{
    std::vector<std::unique_ptr<CMessage>> messages;
    const uint8_t first[] = {0x00, 0x03, 0x07};
    const uint8_t second[] = {0x00, 0x04, 0x10, 0xAA};
    messages.push_back(std::make_unique<CMessage>(3, first));
    messages.push_back(std::make_unique<CMessage>(4, second));
    std::vector<uint8_t> bytes(40, 0xFF); // a previous, longer batch
    EncodeBatch(0x0A0B0C0D, messages, bytes);
    EXPECT_EQ(ToHex(bytes.data(), bytes.size()), "0a 0b 0c 0d 00 00 00 02 00 03 07 00 04 10 aa");

    EncodeBatch(5, {}, bytes);
    EXPECT_EQ(ToHex(bytes.data(), bytes.size()), "00 00 00 05 00 00 00 00");
}

} // namespace
