// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The records and enumerations of the game's wire protocol. Every integer travels
// big-endian except the game id inside RoundStart and the floats of the state block,
// which are little-endian. Texts sit in fixed-width fields filled with zero bytes and
// carry no terminator when they fill the field.
//
// Records are held here in host form; each declares its fields once in wire order
// (see WireFields.h), and nothing is ever copied to or from the wire as a struct.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "net/WireFields.h"
#include "net/WireIO.h"

enum class MessageType : uint8_t {
    Hello = 0,
    QuitGame = 1,
    Reserved = 2,
    Chat = 3,
    Time = 4,
    CreateGame = 5,
    GameCount = 6,
    GameList = 7,
    GameDetails = 8,
    LobbyPlayers = 9,
    LevelList = 10,
    MapFile = 11,
    ConfigureLevels = 12,
    Ready = 13,
    JoinGame = 14,
    LeaveGame = 15,
    Died = 16,
    StateUpdate = 17,
    GamePlayers = 18,
    Scores = 19,
    Positions = 20,
    RoundWon = 21,   // client to server
    RoundStart = 21, // server to client
    ChatLine = 22,
};

enum class ReplyStatus : uint8_t {
    None = 0,
    Ok = 1,
    AlreadyInGame = 3,
    NotInGame = 4,
    Refused = 5,
};

enum class GameState : uint8_t {
    Waiting = 0,
    Running = 2,
    Finished = 4,
};

enum class PlayerStatus : uint8_t {
    Joined = 1,
    Ready = 2,
    Racing = 3,
    Out = 4,
};

enum class PlayerRole : uint8_t {
    Creator = 0,
    Player = 1,
    Spectator = 2,
};

// Which games GameCount and GameList take; any value but Joinable means all.
enum class EGameFilter : uint8_t {
    All = 0,
    Joinable = 1,
};

// What a ConfigureLevels request does; any other value changes nothing.
enum class ELevelsMode : uint8_t {
    Add = 0,
    Remove = 1,
};

// The wire enumerations are stored as their enum types and travel as their byte. A byte
// from outside that names no enumerator is kept as it came (an enum with a fixed
// underlying type holds every value of it): whoever acts on it decides.

// A fixed-width text field: zero-filled after the text, no terminator when full.
template <size_t N>
struct FixedText {
    static constexpr size_t kWidth = N;

    std::array<uint8_t, N> bytes{};

    static FixedText FromString(const std::string& text)
    {
        FixedText field;
        for (size_t i = 0; i < N && i < text.size(); ++i) {
            field.bytes[i] = static_cast<uint8_t>(text[i]);
        }
        return field;
    }
    // The text up to its first zero byte, never beyond the field.
    std::string ToString() const
    {
        size_t length = 0;
        while (length < N && bytes[length] != 0) ++length;
        return std::string(reinterpret_cast<const char*>(bytes.data()), length);
    }
    bool IsEmpty() const { return bytes[0] == 0; }
    void Read(CWireReader& in, size_t offset) { in.Bytes(offset, bytes.data(), N); }
    void Write(CWireWriter& out, size_t offset) const { out.Bytes(offset, bytes.data(), N); }
    bool operator==(const FixedText&) const = default;
};

using PlayerName = FixedText<10>;
using GameName = FixedText<15>;
using Password = FixedText<10>;
using ChatText = FixedText<255>;

// One game.
struct GameInfo {
    uint16_t id = 0;
    GameName name;
    uint8_t hasPassword = 0;
    GameState state = GameState::Waiting;
    uint8_t memberCount = 0; // all members, spectators included
    uint8_t playerCount = 0; // members that are not spectators
    uint8_t maxPlayers = 0;
    uint8_t lateJoin = 0;
    uint8_t spectatorsAllowed = 0;
    uint8_t roundCount = 0;   // levels chosen, one round each
    uint8_t currentRound = 0; // 0-based; equal to roundCount once finished

    static const size_t kSize;
    static constexpr auto Fields()
    {
        using namespace wire;
        using R = GameInfo;
        return std::tuple{
            GameId("id", &R::id),
            Text("name", &R::name),
            U8("hasPassword", &R::hasPassword, {0, 1}),
            U8("state", &R::state, {0, 4}),
            U8("memberCount", &R::memberCount),
            U8("playerCount", &R::playerCount),
            U8("maxPlayers", &R::maxPlayers),
            U8("lateJoin", &R::lateJoin, {0, 1}),
            U8("spectatorsAllowed", &R::spectatorsAllowed, {0, 1}),
            U8("roundCount", &R::roundCount),
            U8("currentRound", &R::currentRound),
        };
    }
    void Read(CWireReader& in, size_t offset, IdOrder order = IdOrder::BigEndian);
    void Write(CWireWriter& out, size_t offset, IdOrder order = IdOrder::BigEndian) const;
    bool operator==(const GameInfo&) const = default;
};
inline constexpr size_t GameInfo::kSize = wire::FixedSize<GameInfo>();

struct PlayerIdent {
    uint16_t id = 0;
    PlayerName name;

    static const size_t kSize;
    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U16BE("id", &PlayerIdent::id), Text("name", &PlayerIdent::name)};
    }
    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const PlayerIdent&) const = default;
};
inline constexpr size_t PlayerIdent::kSize = wire::FixedSize<PlayerIdent>();

struct ScoreRecord {
    uint8_t wins = 0;
    PlayerStatus status{};
    PlayerRole role{};

    static const size_t kSize;
    static constexpr auto Fields()
    {
        using namespace wire;
        using R = ScoreRecord;
        return std::tuple{
            Reserved(2), U8("wins", &R::wins), U8("status", &R::status, {1, 4}), U8("role", &R::role, {0, 2}),
            Reserved(1),
        };
    }
    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const ScoreRecord&) const = default;
};
inline constexpr size_t ScoreRecord::kSize = wire::FixedSize<ScoreRecord>();

// The part of a player's state the other racers need, copied to and from the player's
// record without conversion.
struct PlayerStateBlock {
    float fuel = 0;
    float damage = 0;
    float roll = 0; // degrees about the x, y and z axes
    float heading = 0;
    float pitch = 0;
    float velocityX = 0;
    float velocityZ = 0;
    float positionX = 0;
    float positionY = 0; // altitude
    float positionZ = 0;
    std::array<float, 8> footprint{}; // four corners, each x then z

    static const size_t kSize;
    static constexpr auto Fields()
    {
        using namespace wire;
        using R = PlayerStateBlock;
        return std::tuple{
            F32LE("fuel", &R::fuel),           Reserved(4),
            F32LE("damage", &R::damage),       Reserved(4),
            F32LE("roll", &R::roll),           F32LE("heading", &R::heading),
            F32LE("pitch", &R::pitch),         F32LE("velocityX", &R::velocityX),
            F32LE("velocityZ", &R::velocityZ), F32LE("positionX", &R::positionX),
            F32LE("positionY", &R::positionY), F32LE("positionZ", &R::positionZ),
            F32LE("footprint", &R::footprint), Reserved(12),
        };
    }
    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const PlayerStateBlock&) const = default;
};
inline constexpr size_t PlayerStateBlock::kSize = wire::FixedSize<PlayerStateBlock>();

// One race level of the server.
struct LevelEntry {
    uint8_t index = 0;       // the level's key
    FixedText<20> fileName;  // without directory
    FixedText<10> shortName; // from the second character, six characters shorter than fileName
    uint8_t number = 0;      // the decimal number the file name starts with, else 0

    static const size_t kSize;
    static constexpr auto Fields()
    {
        using namespace wire;
        using R = LevelEntry;
        return std::tuple{
            U8("index", &R::index),
            Text("fileName", &R::fileName),
            Text("shortName", &R::shortName),
            U8("number", &R::number),
        };
    }
    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const LevelEntry&) const = default;
};
inline constexpr size_t LevelEntry::kSize = wire::FixedSize<LevelEntry>();
