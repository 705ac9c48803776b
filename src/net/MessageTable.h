// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every message type of the protocol, declared once: its names, who may send it, the
// length of its request and the length of its shortest answer. The encoders, the
// server's and the client's dispatch tables and every length check read from here.
//
//   type name                    sender  request        answer
//    0   Hello                   both     13             10
//    1   QuitGame                both      3              4
//    2   (reserved)              client    3 (any)        -     the server skips it
//    3   Chat                    client  258              -
//    4   Time                    both      3              8
//    5   CreateGame              both     31              6
//    6   GameCount               both      4              6
//    7   GameList                both      9              6 + 26n
//    8   GameDetails             both      5             30
//    9   LobbyPlayers            both      3              6 + 12n
//   10   LevelList               both      3              6 + 32n
//   11   MapFile                 both      4              6 + L
//   12   ConfigureLevels         both      5 + n          4
//   13   Ready                   both      3              4
//   14   JoinGame                both     15              4
//   15   LeaveGame               client    3              -
//   16   Died                    client    3              -
//   17   StateUpdate             client   95              -
//   18   GamePlayers             both      3              6 + 12n
//   19   Scores                  both      3              6 + 8n
//   20   Positions               server    -              6 + 94n
//   21   RoundWon / RoundStart   both      3             35
//   22   ChatLine                server    -            261
//
// A client that sends a type its side may not send loses its connection; a client
// skips an answer of a type it does not handle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "net/WireRecords.h"

enum class ESender : uint8_t {
    Client = 1,
    Server = 2,
    Both = 3,
};

struct MessageInfo {
    MessageType type;
    const char* requestName;
    const char* answerName;
    ESender sender;
    // The whole request with its fixed payload; ConfigureLevels adds one byte per key.
    // 0 for a type no client may send.
    uint16_t requestLength;
    // The shortest answer: header and fixed fields; lists and files add to it. 0 for a
    // type the server never sends.
    uint16_t answerLength;
};

inline constexpr MessageInfo kMessageTable[] = {
    {MessageType::Hello, "Hello", "Hello", ESender::Both, 13, 10},
    {MessageType::QuitGame, "QuitGame", "QuitGame", ESender::Both, 3, 4},
    {MessageType::Reserved, "Reserved", "Reserved", ESender::Client, 3, 0},
    {MessageType::Chat, "Chat", "Chat", ESender::Client, 258, 0},
    {MessageType::Time, "Time", "Time", ESender::Both, 3, 8},
    {MessageType::CreateGame, "CreateGame", "CreateGame", ESender::Both, 31, 6},
    {MessageType::GameCount, "GameCount", "GameCount", ESender::Both, 4, 6},
    {MessageType::GameList, "GameList", "GameList", ESender::Both, 9, 6},
    {MessageType::GameDetails, "GameDetails", "GameDetails", ESender::Both, 5, 30},
    {MessageType::LobbyPlayers, "LobbyPlayers", "LobbyPlayers", ESender::Both, 3, 6},
    {MessageType::LevelList, "LevelList", "LevelList", ESender::Both, 3, 6},
    {MessageType::MapFile, "MapFile", "MapFile", ESender::Both, 4, 6},
    {MessageType::ConfigureLevels, "ConfigureLevels", "ConfigureLevels", ESender::Both, 5, 4},
    {MessageType::Ready, "Ready", "Ready", ESender::Both, 3, 4},
    {MessageType::JoinGame, "JoinGame", "JoinGame", ESender::Both, 15, 4},
    {MessageType::LeaveGame, "LeaveGame", "LeaveGame", ESender::Client, 3, 0},
    {MessageType::Died, "Died", "Died", ESender::Client, 3, 0},
    {MessageType::StateUpdate, "StateUpdate", "StateUpdate", ESender::Client, 95, 0},
    {MessageType::GamePlayers, "GamePlayers", "GamePlayers", ESender::Both, 3, 6},
    {MessageType::Scores, "Scores", "Scores", ESender::Both, 3, 6},
    {MessageType::Positions, "Positions", "Positions", ESender::Server, 0, 6},
    {MessageType::RoundWon, "RoundWon", "RoundStart", ESender::Both, 3, 35},
    {MessageType::ChatLine, "ChatLine", "ChatLine", ESender::Server, 0, 261},
};

// The number of message types; every type byte at or above it is unknown.
inline constexpr size_t kMessageTypeCount = std::size(kMessageTable);

namespace detail {
constexpr bool TableIsInTypeOrder()
{
    for (size_t i = 0; i < kMessageTypeCount; ++i) {
        if (static_cast<size_t>(kMessageTable[i].type) != i) {
            return false;
        }
    }
    return true;
}
} // namespace detail
static_assert(detail::TableIsInTypeOrder(), "the table is indexed by type");
static_assert(kMessageTypeCount == static_cast<size_t>(MessageType::ChatLine) + 1, "every type has its row");

// The row of a type byte; null for an unknown type.
constexpr const MessageInfo* FindMessage(uint8_t type)
{
    return type < kMessageTypeCount ? &kMessageTable[type] : nullptr;
}

constexpr const MessageInfo& MessageOf(MessageType type)
{
    return kMessageTable[static_cast<size_t>(type)];
}

constexpr bool ClientMaySend(uint8_t type)
{
    const MessageInfo* info = FindMessage(type);
    return info != nullptr && (static_cast<uint8_t>(info->sender) & static_cast<uint8_t>(ESender::Client)) != 0;
}

constexpr uint16_t RequestLengthOf(MessageType type)
{
    return MessageOf(type).requestLength;
}

constexpr uint16_t AnswerLengthOf(MessageType type)
{
    return MessageOf(type).answerLength;
}

// A dispatch table indexed by type byte, built from the (type, handler) pairs a side
// handles; every other type maps to a null handler.
template <class Handler>
struct HandlerBinding {
    MessageType type;
    Handler handler;
};

template <class Handler, size_t N>
constexpr std::array<Handler, kMessageTypeCount> IndexHandlers(const HandlerBinding<Handler> (&bindings)[N])
{
    std::array<Handler, kMessageTypeCount> table{};
    for (const HandlerBinding<Handler>& binding : bindings) {
        table[static_cast<size_t>(binding.type)] = binding.handler;
    }
    return table;
}
