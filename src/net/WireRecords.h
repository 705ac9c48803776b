// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The records and enumerations of the game's wire protocol. Every integer travels
// big-endian except the game id inside RoundStart and the floats of the state block,
// which are little-endian. Texts sit in fixed-width fields filled with zero bytes and
// carry no terminator when they fill the field.
//
// Records are held here in host form and written field by field; nothing is ever
// copied to or from the wire as a struct.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The one place where the game id is little-endian is RoundStart.
enum class IdOrder { BigEndian, LittleEndian };

// A fixed-width text field: zero-filled after the text, no terminator when full.
template <size_t N>
struct FixedText {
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

// GameInfo, 26 bytes, one game:
//   0   2  id              (big-endian; little-endian in RoundStart only)
//   2  15  name
//  17   1  hasPassword
//  18   1  state           (GameState)
//  19   1  memberCount     all members, spectators included
//  20   1  playerCount     members that are not spectators
//  21   1  maxPlayers
//  22   1  lateJoin
//  23   1  spectatorsAllowed
//  24   1  roundCount      levels chosen, one round each
//  25   1  currentRound    0-based; equal to roundCount once finished
struct GameInfo {
    static constexpr size_t kSize = 26;

    uint16_t id = 0;
    GameName name;
    uint8_t hasPassword = 0;
    GameState state = GameState::Waiting;
    uint8_t memberCount = 0;
    uint8_t playerCount = 0;
    uint8_t maxPlayers = 0;
    uint8_t lateJoin = 0;
    uint8_t spectatorsAllowed = 0;
    uint8_t roundCount = 0;
    uint8_t currentRound = 0;

    void Read(CWireReader& in, size_t offset, IdOrder order = IdOrder::BigEndian);
    void Write(CWireWriter& out, size_t offset, IdOrder order = IdOrder::BigEndian) const;
    bool operator==(const GameInfo&) const = default;
};

// PlayerIdent, 12 bytes:  0 2 id | 2 10 name
struct PlayerIdent {
    static constexpr size_t kSize = 12;

    uint16_t id = 0;
    PlayerName name;

    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const PlayerIdent&) const = default;
};

// ScoreRecord, 6 bytes:  0 2 reserved | 2 1 wins | 3 1 status | 4 1 role | 5 1 reserved
struct ScoreRecord {
    static constexpr size_t kSize = 6;

    uint8_t wins = 0;
    PlayerStatus status{};
    PlayerRole role{};

    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const ScoreRecord&) const = default;
};

// PlayerStateBlock, 92 bytes, little-endian IEEE-754 singles:
//   0  4  fuel             |  4  4  reserved
//   8  4  damage           | 12  4  reserved
//  16 12  roll, heading, pitch
//  28  8  velocityX, velocityZ
//  36 12  positionX, positionY (altitude), positionZ
//  48 32  footprint: four corners, each x then z
//  80 12  reserved
struct PlayerStateBlock {
    static constexpr size_t kSize = 92;

    float fuel = 0;
    float damage = 0;
    float roll = 0;
    float heading = 0;
    float pitch = 0;
    float velocityX = 0;
    float velocityZ = 0;
    float positionX = 0;
    float positionY = 0;
    float positionZ = 0;
    std::array<float, 8> footprint{};

    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const PlayerStateBlock&) const = default;
};

// LevelEntry, 32 bytes, one race level of the server:
//   0  1  index      the level's key
//   1 20  fileName   without directory
//  21 10  shortName  from the second character, six characters shorter than fileName
//  31  1  number     the decimal number the file name starts with, else 0
struct LevelEntry {
    static constexpr size_t kSize = 32;

    uint8_t index = 0;
    FixedText<20> fileName;
    FixedText<10> shortName;
    uint8_t number = 0;

    void Read(CWireReader& in, size_t offset);
    void Write(CWireWriter& out, size_t offset) const;
    bool operator==(const LevelEntry&) const = default;
};
