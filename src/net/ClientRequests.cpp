// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/ClientRequests.h"

#include "net/MessageTable.h"
#include "net/Protocol.h"

namespace {

// A zeroed request of the given total length with its header written.
std::unique_ptr<CMessage> NewRequest(MessageType type, size_t length)
{
    auto message = std::make_unique<CMessage>(static_cast<uint16_t>(length));
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(0, static_cast<uint16_t>(length));
    out.U8(2, static_cast<uint8_t>(type));
    return message;
}

CWireReader ReaderOf(const CMessage& message)
{
    return CWireReader(message.GetData(), message.size);
}

// A zeroed request of its type's length from the message table.
std::unique_ptr<CMessage> NewRequest(MessageType type)
{
    return NewRequest(type, RequestLengthOf(type));
}

} // namespace

size_t RequestLength(uint8_t type, uint8_t listedKeys)
{
    const MessageInfo* info = FindMessage(type);
    if (info == nullptr || info->requestLength < kClientHeaderSize) {
        return kClientHeaderSize;
    }
    const size_t keys = info->type == MessageType::ConfigureLevels ? size_t{listedKeys} : 0;
    return info->requestLength + keys;
}

uint8_t RequestType(const CMessage& message)
{
    return message.size >= kClientHeaderSize ? message.GetData()[2] : 0xFF;
}

std::unique_ptr<CMessage> EncodeRequest(MessageType type)
{
    return NewRequest(type, kClientHeaderSize);
}

std::unique_ptr<CMessage> EncodeRequest(const HelloRequest& request)
{
    auto message = NewRequest(MessageType::Hello);
    CWireWriter out(message->GetData(), message->size);
    request.name.Write(out, 3);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const ChatRequest& request)
{
    auto message = NewRequest(MessageType::Chat);
    CWireWriter out(message->GetData(), message->size);
    request.text.Write(out, 3);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const CreateGameRequest& request)
{
    auto message = NewRequest(MessageType::CreateGame);
    CWireWriter out(message->GetData(), message->size);
    request.name.Write(out, 3);
    out.U8(18, request.maxPlayers);
    out.U8(19, request.lateJoin);
    out.U8(20, request.spectatorsAllowed);
    request.password.Write(out, 21);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const GameCountRequest& request)
{
    auto message = NewRequest(MessageType::GameCount);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, static_cast<uint8_t>(request.filter));
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const GameListRequest& request)
{
    auto message = NewRequest(MessageType::GameList);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, static_cast<uint8_t>(request.filter));
    out.U8(4, request.hasCount);
    out.U16BE(5, request.count);
    out.U16BE(7, request.first);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const GameDetailsRequest& request)
{
    auto message = NewRequest(MessageType::GameDetails);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(3, request.id);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const MapFileRequest& request)
{
    auto message = NewRequest(MessageType::MapFile);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, request.round);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const ConfigureLevelsRequest& request)
{
    if (request.keys.size() > 255) {
        return nullptr;
    }
    const bool adding = request.mode == ELevelsMode::Add;
    const uint8_t listed = adding ? static_cast<uint8_t>(request.keys.size()) : 0;
    // Removing names one list position, where adding would list one key.
    const size_t length = RequestLength(static_cast<uint8_t>(MessageType::ConfigureLevels), adding ? listed : 1);
    auto message = NewRequest(MessageType::ConfigureLevels, length);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, static_cast<uint8_t>(request.mode));
    out.U8(4, listed);
    if (adding) {
        out.Bytes(5, request.keys.data(), request.keys.size());
    } else if (!request.keys.empty()) {
        out.U8(5, request.keys[0]);
    }
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const JoinGameRequest& request)
{
    auto message = NewRequest(MessageType::JoinGame);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(3, request.id);
    request.password.Write(out, 5);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const StateUpdateRequest& request)
{
    auto message = NewRequest(MessageType::StateUpdate);
    CWireWriter out(message->GetData(), message->size);
    request.block.Write(out, 3);
    return message;
}

void DecodeRequest(const CMessage& message, HelloRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.name.Read(in, 3);
}

void DecodeRequest(const CMessage& message, ChatRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.text.Read(in, 3);
}

void DecodeRequest(const CMessage& message, CreateGameRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.name.Read(in, 3);
    out.maxPlayers = in.U8(18);
    out.lateJoin = in.U8(19);
    out.spectatorsAllowed = in.U8(20);
    out.password.Read(in, 21);
}

void DecodeRequest(const CMessage& message, GameCountRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.filter = static_cast<EGameFilter>(in.U8(3));
}

void DecodeRequest(const CMessage& message, GameListRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.filter = static_cast<EGameFilter>(in.U8(3));
    out.hasCount = in.U8(4);
    out.count = in.U16BE(5);
    out.first = in.U16BE(7);
}

void DecodeRequest(const CMessage& message, GameDetailsRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.id = in.U16BE(3);
}

void DecodeRequest(const CMessage& message, MapFileRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.round = in.U8(3);
}

void DecodeRequest(const CMessage& message, ConfigureLevelsRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.mode = static_cast<ELevelsMode>(in.U8(3));
    const uint8_t listed = in.U8(4);
    out.keys.assign(out.mode == ELevelsMode::Add ? listed : 1, 0);
    in.Bytes(5, out.keys.data(), out.keys.size());
}

void DecodeRequest(const CMessage& message, JoinGameRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.id = in.U16BE(3);
    out.password.Read(in, 5);
}

void DecodeRequest(const CMessage& message, StateUpdateRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.block.Read(in, 3);
}
