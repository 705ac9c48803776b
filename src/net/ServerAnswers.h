// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages from the server to a client: encoders and strict decoders.
// Offsets count from the start of the message (payload at 4, after the status byte).
//
//   Hello         [1]        4 4 token | 8 2 player id                         (10)
//   Time          [0]        4 4 server clock, seconds                         (8)
//   CreateGame    [1,3,5]    4 2 new game id (0 unless status 1)               (6)
//   GameCount     [1]        4 2 games passing the filter                      (6)
//   GameList      [0]        4 2 n | 6 n x GameInfo (missing games zero)       (6+26n)
//   GameDetails   [1,5]      4 26 GameInfo (zero with status 5)                (30)
//   LobbyPlayers  [0]        4 2 n | 6 n x PlayerIdent                         (6+12n)
//   LevelList     [0]        4 2 n | 6 n x LevelEntry                          (6+32n)
//   MapFile       [1]        4 2 L | 6 L file bytes;  [4,5] L = 0              (6+L)
//   GamePlayers   [1]        4 2 n | 6 n x PlayerIdent;  [4] n = 0             (6+12n)
//   Scores        [1]        4 2 n | 6 n ids | 6+2n n x ScoreRecord;  [4] n=0  (6+8n)
//   Positions     [0]        4 2 n | 6 n ids | 6+2n n x PlayerStateBlock       (6+94n)
//   RoundStart    [1]        4 26 GameInfo, id little-endian | 30 1 slot |
//                           31 4 start time                                    (35)
//   ChatLine      [0]        4 2 sender id | 6 255 text                        (261)
//   QuitGame, ConfigureLevels, Ready, JoinGame: header only                    (4)
//
// Encoders cut a list to what fits in 65,535 bytes. Decoders read from the message's
// size, never from its length bytes (a received message holds them in host order), and
// fail on a message shorter than its counts announce.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/Message.h"
#include "net/MessageTable.h"
#include "net/Protocol.h"
#include "net/WireRecords.h"

struct ServerHeader {
    uint8_t type = 0;
    ReplyStatus status = ReplyStatus::None;
};

constexpr size_t kMaxMapFileSize = kMaxMessageSize - AnswerLengthOf(MessageType::MapFile);
constexpr size_t kMaxGameListRecords = MaxRecordsInMessage(AnswerLengthOf(MessageType::GameList), GameInfo::kSize);

struct HelloAnswer {
    uint32_t token = 0;
    uint16_t playerId = 0;
};

struct RoundStartAnswer {
    GameInfo info;
    uint8_t slot = 0;
    uint32_t startTime = 0;
};

struct ChatLineAnswer {
    uint16_t senderId = 0;
    ChatText text;
};

struct ScoresAnswer {
    std::vector<uint16_t> ids;
    std::vector<ScoreRecord> records;
};

struct PositionsAnswer {
    std::vector<uint16_t> ids;
    std::vector<PlayerStateBlock> blocks;
};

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
