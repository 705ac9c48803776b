// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every message type of the protocol, declared once: its names, its request's and its
// answer's payload, and from them who may send it and how long its messages are. The
// encoders, the server's and the client's dispatch tables and every length check read
// from here.
//
// A client that sends a type its side may not send loses its connection; a client
// skips an answer of a type it does not handle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "net/ClientRequests.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/WireFields.h"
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
    // The whole request with its fixed payload; 0 for a type no client may send.
    uint16_t requestLength;
    // What each list element adds to a request (ConfigureLevels: one byte per key).
    uint16_t requestStride;
    // The shortest answer: header and fixed fields; 0 for a type the server never sends.
    uint16_t answerLength;
    // What each counted element adds to an answer (a record, an id and its record, or a
    // byte of a file).
    uint16_t answerStride;
    // Bit s set: the answer may carry status s. 0 for a type the server never sends.
    uint8_t answerStatuses;
};

constexpr uint8_t AnswerStatuses(std::initializer_list<ReplyStatus> statuses)
{
    uint8_t bits = 0;
    for (ReplyStatus status : statuses) {
        bits = static_cast<uint8_t>(bits | (1u << static_cast<uint8_t>(status)));
    }
    return bits;
}

// The side of a type that never travels.
struct NotSent { };

template <class Request, class Answer>
constexpr MessageInfo MessageRow(MessageType type, const char* requestName, const char* answerName,
                                 uint8_t answerStatuses)
{
    constexpr bool kRequested = !std::is_same_v<Request, NotSent>;
    constexpr bool kAnswered = !std::is_same_v<Answer, NotSent>;
    static_assert(kRequested || kAnswered, "a message travels at least one way");
    MessageInfo info{type, requestName, answerName, ESender::Both, 0, 0, 0, 0, answerStatuses};
    if constexpr (kRequested) {
        info.requestLength = static_cast<uint16_t>(kClientHeaderSize + wire::FixedSize<Request>());
        info.requestStride = static_cast<uint16_t>(wire::ListStride<Request>());
    }
    if constexpr (kAnswered) {
        info.answerLength = static_cast<uint16_t>(kServerHeaderSize + wire::FixedSize<Answer>());
        info.answerStride = static_cast<uint16_t>(wire::ListStride<Answer>());
    }
    info.sender = !kAnswered ? ESender::Client : !kRequested ? ESender::Server : ESender::Both;
    return info;
}

template <class Request, class Answer>
constexpr MessageInfo MessageRow(MessageType type, const char* name, uint8_t answerStatuses = 0)
{
    return MessageRow<Request, Answer>(type, name, name, answerStatuses);
}

// The status sets of the answers.
namespace answers {
inline constexpr uint8_t kDataOnly = AnswerStatuses({ReplyStatus::None});
inline constexpr uint8_t kOk = AnswerStatuses({ReplyStatus::Ok});
inline constexpr uint8_t kOkOrRefused = AnswerStatuses({ReplyStatus::Ok, ReplyStatus::Refused});
// Requests that need a connection in no game.
inline constexpr uint8_t kOutsideGames =
    AnswerStatuses({ReplyStatus::Ok, ReplyStatus::AlreadyInGame, ReplyStatus::Refused});
// Requests that need a connection in a game.
inline constexpr uint8_t kInsideAGame = AnswerStatuses({ReplyStatus::Ok, ReplyStatus::NotInGame, ReplyStatus::Refused});
inline constexpr uint8_t kGameLists = AnswerStatuses({ReplyStatus::Ok, ReplyStatus::NotInGame});
} // namespace answers

// The server skips a Reserved request of any length.
inline constexpr MessageInfo kMessageTable[] = {
    MessageRow<HelloRequest, HelloAnswer>(MessageType::Hello, "Hello", answers::kOk),
    MessageRow<wire::NoPayload, wire::NoPayload>(MessageType::QuitGame, "QuitGame", answers::kOk),
    MessageRow<wire::NoPayload, NotSent>(MessageType::Reserved, "Reserved"),
    MessageRow<ChatRequest, NotSent>(MessageType::Chat, "Chat"),
    MessageRow<wire::NoPayload, TimeAnswer>(MessageType::Time, "Time", answers::kDataOnly),
    MessageRow<CreateGameRequest, U16Answer>(MessageType::CreateGame, "CreateGame", answers::kOutsideGames),
    MessageRow<GameCountRequest, U16Answer>(MessageType::GameCount, "GameCount", answers::kOk),
    MessageRow<GameListRequest, GameListAnswer>(MessageType::GameList, "GameList", answers::kDataOnly),
    MessageRow<GameDetailsRequest, GameDetailsAnswer>(MessageType::GameDetails, "GameDetails", answers::kOkOrRefused),
    MessageRow<wire::NoPayload, PlayerListAnswer>(MessageType::LobbyPlayers, "LobbyPlayers", answers::kDataOnly),
    MessageRow<wire::NoPayload, LevelListAnswer>(MessageType::LevelList, "LevelList", answers::kDataOnly),
    MessageRow<MapFileRequest, MapFileAnswer>(MessageType::MapFile, "MapFile", answers::kInsideAGame),
    MessageRow<ConfigureLevelsRequest, wire::NoPayload>(MessageType::ConfigureLevels, "ConfigureLevels",
                                                        answers::kInsideAGame),
    MessageRow<wire::NoPayload, wire::NoPayload>(MessageType::Ready, "Ready", answers::kInsideAGame),
    MessageRow<JoinGameRequest, wire::NoPayload>(MessageType::JoinGame, "JoinGame", answers::kOutsideGames),
    MessageRow<wire::NoPayload, NotSent>(MessageType::LeaveGame, "LeaveGame"),
    MessageRow<wire::NoPayload, NotSent>(MessageType::Died, "Died"),
    MessageRow<StateUpdateRequest, NotSent>(MessageType::StateUpdate, "StateUpdate"),
    MessageRow<wire::NoPayload, PlayerListAnswer>(MessageType::GamePlayers, "GamePlayers", answers::kGameLists),
    MessageRow<wire::NoPayload, ScoresAnswer>(MessageType::Scores, "Scores", answers::kGameLists),
    MessageRow<NotSent, PositionsAnswer>(MessageType::Positions, "Positions", answers::kDataOnly),
    MessageRow<wire::NoPayload, RoundStartAnswer>(MessageType::RoundWon, "RoundWon", "RoundStart", answers::kOk),
    MessageRow<NotSent, ChatLineAnswer>(MessageType::ChatLine, "ChatLine", answers::kDataOnly),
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
constexpr bool EveryAnswerHasItsStatuses()
{
    for (const MessageInfo& info : kMessageTable) {
        if ((info.answerLength != 0) != (info.answerStatuses != 0)) {
            return false;
        }
    }
    return true;
}
} // namespace detail
static_assert(detail::TableIsInTypeOrder(), "the table is indexed by type");
static_assert(detail::EveryAnswerHasItsStatuses(), "a type the server sends has its statuses, no other type has any");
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
