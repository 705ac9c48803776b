// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/ClientRequests.h"

#include "net/MessageTable.h"
#include "net/Protocol.h"

namespace {

// A zeroed request of the given total length with its header written.
std::unique_ptr<CMessage> NewRequest(MessageType type, size_t length)
{
    // CMessage hands back a zero-filled buffer, so every payload byte not written later stays 0.
    // The header holds the big-endian total length in bytes 0-1 and the type in byte 2.
    auto message = std::make_unique<CMessage>(static_cast<uint16_t>(length));
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(0, static_cast<uint16_t>(length));
    out.U8(2, static_cast<uint8_t>(type));
    return message;
}

// The request with the payload's fields behind the header, its lists carrying
// walk.carried elements each.
template <MessageType kType, class Payload>
std::unique_ptr<CMessage> EncodeFields(const Payload& payload, const wire::Walk& walk = {})
{
    // kFixed is the header plus every fixed field. The static_assert keeps each encoder and the
    // table's requestLength in step, so a payload change the table does not share fails to build.
    constexpr size_t kFixed = kClientHeaderSize + wire::FixedSize<Payload>();
    static_assert(RequestLengthOf(kType) == kFixed, "the message table gives this type another request");
    // Each carried list element adds one stride; the default Walk carries none. ConfigureLevels
    // adding three keys gives 5 + 3 * 1 = 8 bytes.
    auto message = NewRequest(kType, kFixed + walk.carried * wire::ListStride<Payload>());
    CWireWriter out(message->GetData(), message->size);
    wire::WriteFields(payload, out, kClientHeaderSize, walk);
    return message;
}

// Missing bytes read as zero, lists included.
template <class Payload>
void DecodeFields(const CMessage& message, Payload& out)
{
    CWireReader in(message.GetData(), message.size);
    wire::Walk walk;
    // With this flag, a list cut short by the end of the message decodes as zeros, like the fixed
    // fields.
    walk.zeroShortLists = true;
    wire::ReadFields(out, in, kClientHeaderSize, walk);
}

} // namespace

size_t RequestLength(uint8_t type, uint8_t listedKeys)
{
    const MessageInfo* info = FindMessage(type);
    // Unknown type bytes, and types no client sends (requestLength 0), fall back to the bare
    // header, so the result is never below 3.
    if (info == nullptr || info->requestLength < kClientHeaderSize) {
        return kClientHeaderSize;
    }
    // For example, ConfigureLevels with listedKeys 2 gives 5 + 2 * 1 = 7. listedKeys is one byte,
    // so at most 255 strides are added.
    return info->requestLength + size_t{listedKeys} * info->requestStride;
}

uint8_t RequestType(const CMessage& message)
{
    // 0xFF lies beyond the last table row, so FindMessage gives null for it.
    return message.size >= kClientHeaderSize ? message.GetData()[2] : 0xFF;
}

std::unique_ptr<CMessage> EncodeRequest(MessageType type)
{
    return NewRequest(type, kClientHeaderSize);
}

std::unique_ptr<CMessage> EncodeRequest(const HelloRequest& request)
{
    return EncodeFields<MessageType::Hello>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const ChatRequest& request)
{
    return EncodeFields<MessageType::Chat>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const CreateGameRequest& request)
{
    return EncodeFields<MessageType::CreateGame>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const GameCountRequest& request)
{
    return EncodeFields<MessageType::GameCount>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const GameListRequest& request)
{
    return EncodeFields<MessageType::GameList>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const GameDetailsRequest& request)
{
    return EncodeFields<MessageType::GameDetails>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const MapFileRequest& request)
{
    return EncodeFields<MessageType::MapFile>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const ConfigureLevelsRequest& request)
{
    if (request.keys.size() > wire::CountLimit<ConfigureLevelsRequest>()) {
        return nullptr;
    }
    // Removing names one list position behind a count of 0, where adding would list one key.
    const bool adding = request.mode == ELevelsMode::Add;
    wire::Walk walk;
    // Adding 3 keys announces and carries 3, making an 8-byte request. Removing list position 4
    // announces 0 and carries the single byte 4 at offset 5, making a 6-byte request.
    walk.announced = adding ? request.keys.size() : 0;
    walk.carried = adding ? request.keys.size() : 1;
    return EncodeFields<MessageType::ConfigureLevels>(request, walk);
}

std::unique_ptr<CMessage> EncodeRequest(const JoinGameRequest& request)
{
    return EncodeFields<MessageType::JoinGame>(request);
}

std::unique_ptr<CMessage> EncodeRequest(const StateUpdateRequest& request)
{
    return EncodeFields<MessageType::StateUpdate>(request);
}

// Each decoder below overwrites every field of out; a bare 3-byte Hello, for instance, yields an
// all-zero name.
void DecodeRequest(const CMessage& message, HelloRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, ChatRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, CreateGameRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, GameCountRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, GameListRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, GameDetailsRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, MapFileRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, ConfigureLevelsRequest& out)
{
    DecodeFields(message, out);
    // A removal announces a count of 0, so the position byte is read again at the first list
    // offset, 5, and becomes the only key.
    if (out.mode != ELevelsMode::Add) {
        // Any mode but adding ignores the count and carries one byte, the list position.
        CWireReader in(message.GetData(), message.size);
        out.keys.assign(1, in.U8(kClientHeaderSize + wire::FixedSize<ConfigureLevelsRequest>()));
    }
}

void DecodeRequest(const CMessage& message, JoinGameRequest& out)
{
    DecodeFields(message, out);
}

void DecodeRequest(const CMessage& message, StateUpdateRequest& out)
{
    DecodeFields(message, out);
}
