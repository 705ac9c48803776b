// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages from a client to the server: their payloads, encoders and decoders.
// Offsets count from the start of the message (payload at 3).
//
//   Hello            3  10 player name                                      (13 bytes)
//   Chat             3 255 text                                             (258)
//   CreateGame       3  15 name | 18 1 maxPlayers | 19 1 lateJoin |
//                   20   1 spectatorsAllowed | 21 10 password               (31)
//   GameCount        3   1 filter (0 all, 1 joinable)                       (4)
//   GameList         3   1 filter | 4 1 hasCount | 5 2 count | 7 2 first   (9)
//   GameDetails      3   2 game id                                          (5)
//   MapFile          3   1 round index                                      (4)
//   ConfigureLevels  3   1 mode (0 add, 1 remove) | 4 1 n |
//                    5   n keys (mode 0) or 1 list position (mode 1)        (5+n)
//   JoinGame         3   2 game id | 5 10 password                          (15)
//   StateUpdate      3  92 PlayerStateBlock                                 (95)
//   others           no payload                                             (3)
//
// Decoders accept a message of any length of at least 3: payload bytes that did not
// arrive read as zero, which is what a short message means in this protocol.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/Message.h"
#include "net/WireRecords.h"

struct HelloRequest {
    PlayerName name;
};

struct ChatRequest {
    ChatText text;
};

struct CreateGameRequest {
    GameName name;
    uint8_t maxPlayers = 0;
    uint8_t lateJoin = 0;
    uint8_t spectatorsAllowed = 0;
    Password password;
};

struct GameCountRequest {
    EGameFilter filter = EGameFilter::All;
};

struct GameListRequest {
    EGameFilter filter = EGameFilter::All;
    uint8_t hasCount = 0;
    uint16_t count = 0;
    uint16_t first = 0;
};

struct GameDetailsRequest {
    uint16_t id = 0;
};

struct MapFileRequest {
    uint8_t round = 0;
};

struct ConfigureLevelsRequest {
    ELevelsMode mode = ELevelsMode::Add;
    // Mode 0: the level keys to add. Mode 1: one entry, the list position to remove.
    std::vector<uint8_t> keys;
};

struct JoinGameRequest {
    uint16_t id = 0;
    Password password;
};

struct StateUpdateRequest {
    PlayerStateBlock block;
};

// The length a request of this type needs for all its fields (3 for types without
// payload and for types no client sends). ConfigureLevels needs 5 plus its count byte,
// given as listedKeys.
size_t RequestLength(uint8_t type, uint8_t listedKeys = 0);

// The request's type byte, or 0xFF for a message shorter than a header.
uint8_t RequestType(const CMessage& message);

std::unique_ptr<CMessage> EncodeRequest(MessageType type); // no payload
std::unique_ptr<CMessage> EncodeRequest(const HelloRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const ChatRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const CreateGameRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const GameCountRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const GameListRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const GameDetailsRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const MapFileRequest& request);
// Null when more than 255 keys are given (the count is one byte).
std::unique_ptr<CMessage> EncodeRequest(const ConfigureLevelsRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const JoinGameRequest& request);
std::unique_ptr<CMessage> EncodeRequest(const StateUpdateRequest& request);

void DecodeRequest(const CMessage& message, HelloRequest& out);
void DecodeRequest(const CMessage& message, ChatRequest& out);
void DecodeRequest(const CMessage& message, CreateGameRequest& out);
void DecodeRequest(const CMessage& message, GameCountRequest& out);
void DecodeRequest(const CMessage& message, GameListRequest& out);
void DecodeRequest(const CMessage& message, GameDetailsRequest& out);
void DecodeRequest(const CMessage& message, MapFileRequest& out);
void DecodeRequest(const CMessage& message, ConfigureLevelsRequest& out);
void DecodeRequest(const CMessage& message, JoinGameRequest& out);
void DecodeRequest(const CMessage& message, StateUpdateRequest& out);
