// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages from the server to a client: their payloads (each field declared once, see
// WireFields.h), encoders and strict decoders. The payload follows the 4-byte header,
// whose status byte says how the request went (the statuses of each type are in
// MessageTable.h).
//
// Encoders cut a list to what fits in 65,535 bytes. Decoders read from the message's
// size, never from its length bytes (a received message holds them in host order), and
// fail on a message shorter than its counts announce.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "net/Message.h"
#include "net/Protocol.h"
#include "net/WireFields.h"
#include "net/WireRecords.h"

struct ServerHeader {
    uint8_t type = 0;
    ReplyStatus status = ReplyStatus::None;
};

struct HelloAnswer {
    uint32_t token = 0;
    uint16_t playerId = 0;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U32BE("token", &HelloAnswer::token), U16BE("playerId", &HelloAnswer::playerId)};
    }
};

struct TimeAnswer {
    uint32_t seconds = 0; // the server clock

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U32BE("seconds", &TimeAnswer::seconds)};
    }
};

// CreateGame (the new game's id, 0 unless status 1) and GameCount (the games passing
// the filter) carry one 16-bit value.
struct U16Answer {
    uint16_t value = 0;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U16BE("value", &U16Answer::value)};
    }
};

struct GameListAnswer {
    std::vector<GameInfo> games;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("n"), List("games", &GameListAnswer::games)};
    }
};

struct GameDetailsAnswer {
    GameInfo info; // zero unless status 1

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Record("info", &GameDetailsAnswer::info)};
    }
};

// LobbyPlayers, and GamePlayers in ascending id order.
struct PlayerListAnswer {
    std::vector<PlayerIdent> players;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("n"), List("players", &PlayerListAnswer::players)};
    }
};

struct LevelListAnswer {
    std::vector<LevelEntry> levels; // in key order

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("n"), List("levels", &LevelListAnswer::levels)};
    }
};

struct MapFileAnswer {
    std::vector<uint8_t> bytes; // the level file, empty unless status 1

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("L"), List("bytes", &MapFileAnswer::bytes)};
    }
};

struct ScoresAnswer {
    std::vector<uint16_t> ids;
    std::vector<ScoreRecord> records;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("n"), List("ids", &ScoresAnswer::ids), List("records", &ScoresAnswer::records)};
    }
};

struct PositionsAnswer {
    std::vector<uint16_t> ids; // ascending
    std::vector<PlayerStateBlock> blocks;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Count16("n"), List("ids", &PositionsAnswer::ids), List("blocks", &PositionsAnswer::blocks)};
    }
};

struct RoundStartAnswer {
    GameInfo info;
    uint8_t slot = 0;       // the receiver's position among the members in id order
    uint32_t startTime = 0; // server clock

    static constexpr auto Fields()
    {
        using namespace wire;
        using R = RoundStartAnswer;
        return std::tuple{
            Record("info", &R::info, IdOrder::LittleEndian),
            U8("slot", &R::slot),
            U32BE("startTime", &R::startTime),
        };
    }
};

struct ChatLineAnswer {
    uint16_t senderId = 0;
    ChatText text;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U16BE("senderId", &ChatLineAnswer::senderId), Text("text", &ChatLineAnswer::text)};
    }
};

constexpr size_t kMaxMapFileSize = kMaxMessageSize - kServerHeaderSize - wire::FixedSize<MapFileAnswer>();
constexpr size_t kMaxGameListRecords =
    MaxRecordsInMessage(kServerHeaderSize + wire::FixedSize<GameListAnswer>(), GameInfo::kSize);

std::unique_ptr<CMessage> EncodeStatusOnly(MessageType type, ReplyStatus status);
std::unique_ptr<CMessage> EncodeHelloAnswer(uint32_t token, uint16_t playerId);
std::unique_ptr<CMessage> EncodeTimeAnswer(uint32_t seconds);
std::unique_ptr<CMessage> EncodeCreateGameAnswer(ReplyStatus status, uint16_t gameId);
std::unique_ptr<CMessage> EncodeGameCountAnswer(uint16_t count);
// recordCount records (cut to what fits); those beyond games are zero.
std::unique_ptr<CMessage> EncodeGameListAnswer(size_t recordCount, const std::vector<GameInfo>& games);
std::unique_ptr<CMessage> EncodeGameDetailsAnswer(ReplyStatus status, const GameInfo& info);
std::unique_ptr<CMessage> EncodeLobbyPlayersAnswer(const std::vector<PlayerIdent>& players);
std::unique_ptr<CMessage> EncodeLevelListAnswer(const std::vector<LevelEntry>& levels);
// Null when the file does not fit in one message (more than 65,529 bytes).
std::unique_ptr<CMessage> EncodeMapFileAnswer(const uint8_t* bytes, size_t length);
std::unique_ptr<CMessage> EncodeMapFileRefusal(ReplyStatus status);
std::unique_ptr<CMessage> EncodeGamePlayersAnswer(ReplyStatus status, const std::vector<PlayerIdent>& players);
std::unique_ptr<CMessage> EncodeScoresAnswer(ReplyStatus status, const ScoresAnswer& scores);
std::unique_ptr<CMessage> EncodePositionsAnswer(const PositionsAnswer& positions);
std::unique_ptr<CMessage> EncodeRoundStartAnswer(const RoundStartAnswer& roundStart);
std::unique_ptr<CMessage> EncodeChatLine(const ChatLineAnswer& line);

// False for a message shorter than the 4-byte header.
bool DecodeServerHeader(const CMessage& message, ServerHeader& out);
bool DecodeAnswer(const CMessage& message, HelloAnswer& out);
bool DecodeTimeAnswer(const CMessage& message, uint32_t& seconds);
// CreateGame and GameCount carry one 16-bit value.
bool DecodeU16Answer(const CMessage& message, uint16_t& value);
bool DecodeAnswer(const CMessage& message, std::vector<GameInfo>& out);
bool DecodeGameDetailsAnswer(const CMessage& message, GameInfo& out);
bool DecodeAnswer(const CMessage& message, std::vector<PlayerIdent>& out);
bool DecodeAnswer(const CMessage& message, std::vector<LevelEntry>& out);
bool DecodeMapFileAnswer(const CMessage& message, std::vector<uint8_t>& bytes);
bool DecodeAnswer(const CMessage& message, ScoresAnswer& out);
bool DecodeAnswer(const CMessage& message, PositionsAnswer& out);
bool DecodeAnswer(const CMessage& message, RoundStartAnswer& out);
bool DecodeAnswer(const CMessage& message, ChatLineAnswer& out);
