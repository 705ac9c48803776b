// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages from a client to the server: their payloads (each field declared once, see
// WireFields.h), encoders and decoders. The payload follows the 3-byte header.
//
// Decoders accept a message of any length of at least 3: payload bytes that did not
// arrive read as zero, which is what a short message means in this protocol.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "net/Message.h"
#include "net/WireFields.h"
#include "net/WireRecords.h"

struct HelloRequest {
    PlayerName name;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Text("name", &HelloRequest::name)};
    }
};

struct ChatRequest {
    ChatText text;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Text("text", &ChatRequest::text)};
    }
};

struct CreateGameRequest {
    GameName name;
    uint8_t maxPlayers = 0;
    uint8_t lateJoin = 0;
    uint8_t spectatorsAllowed = 0;
    Password password; // all zero for a game without password

    static constexpr auto Fields()
    {
        using namespace wire;
        using R = CreateGameRequest;
        return std::tuple{
            Text("name", &R::name),
            U8("maxPlayers", &R::maxPlayers),
            U8("lateJoin", &R::lateJoin, {0, 1}),
            U8("spectatorsAllowed", &R::spectatorsAllowed, {0, 1}),
            Text("password", &R::password),
        };
    }
};

struct GameCountRequest {
    EGameFilter filter = EGameFilter::All;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U8("filter", &GameCountRequest::filter, {0, 1})};
    }
};

struct GameListRequest {
    EGameFilter filter = EGameFilter::All;
    uint8_t hasCount = 0; // 1: count gives the number of records wanted
    uint16_t count = 0;
    uint16_t first = 0; // 1-based position among the matching games; 0 also means the first

    static constexpr auto Fields()
    {
        using namespace wire;
        using R = GameListRequest;
        return std::tuple{
            U8("filter", &R::filter, {0, 1}),
            U8("hasCount", &R::hasCount, {0, 1}),
            U16BE("count", &R::count),
            U16BE("first", &R::first),
        };
    }
};

struct GameDetailsRequest {
    uint16_t id = 0;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U16BE("id", &GameDetailsRequest::id)};
    }
};

struct MapFileRequest {
    uint8_t round = 0; // position in the game's level list

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U8("round", &MapFileRequest::round)};
    }
};

struct ConfigureLevelsRequest {
    ELevelsMode mode = ELevelsMode::Add;
    // Mode 0: the level keys to add. Mode 1: one entry, the list position to remove.
    std::vector<uint8_t> keys;

    // Removing sends a count of 0 and still carries its one byte: see the codec.
    static constexpr auto Fields()
    {
        using namespace wire;
        using R = ConfigureLevelsRequest;
        return std::tuple{U8("mode", &R::mode, {0, 1}), Count8("n"), List("keys", &R::keys)};
    }
};

struct JoinGameRequest {
    uint16_t id = 0;
    Password password; // all zero when none is given

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{U16BE("id", &JoinGameRequest::id), Text("password", &JoinGameRequest::password)};
    }
};

struct StateUpdateRequest {
    PlayerStateBlock block;

    static constexpr auto Fields()
    {
        using namespace wire;
        return std::tuple{Record("block", &StateUpdateRequest::block)};
    }
};

// The length a request of this type needs for all its fields (3 for types without
// payload and for types no client sends). ConfigureLevels needs 5 plus one byte per key,
// listedKeys of them.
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
