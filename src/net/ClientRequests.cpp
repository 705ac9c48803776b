#include "net/ClientRequests.h"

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

} // namespace

size_t RequestLength(uint8_t type, uint8_t listedKeys)
{
    switch (static_cast<MessageType>(type)) {
    case MessageType::Hello: return 13;
    case MessageType::Chat: return 258;
    case MessageType::CreateGame: return 31;
    case MessageType::GameCount: return 4;
    case MessageType::GameList: return 9;
    case MessageType::GameDetails: return 5;
    case MessageType::MapFile: return 4;
    case MessageType::ConfigureLevels: return 5 + size_t{listedKeys};
    case MessageType::JoinGame: return 15;
    case MessageType::StateUpdate: return 95;
    default: return kClientHeaderSize;
    }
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
    auto message = NewRequest(MessageType::Hello, 13);
    CWireWriter out(message->GetData(), message->size);
    request.name.Write(out, 3);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const ChatRequest& request)
{
    auto message = NewRequest(MessageType::Chat, 258);
    CWireWriter out(message->GetData(), message->size);
    request.text.Write(out, 3);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const CreateGameRequest& request)
{
    auto message = NewRequest(MessageType::CreateGame, 31);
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
    auto message = NewRequest(MessageType::GameCount, 4);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, request.filter);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const GameListRequest& request)
{
    auto message = NewRequest(MessageType::GameList, 9);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, request.filter);
    out.U8(4, request.hasCount);
    out.U16BE(5, request.count);
    out.U16BE(7, request.first);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const GameDetailsRequest& request)
{
    auto message = NewRequest(MessageType::GameDetails, 5);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(3, request.id);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const MapFileRequest& request)
{
    auto message = NewRequest(MessageType::MapFile, 4);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, request.round);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const ConfigureLevelsRequest& request)
{
    if (request.keys.size() > 255) {
        return nullptr;
    }
    const uint8_t listed = request.mode == ConfigureLevelsRequest::kAdd ? static_cast<uint8_t>(request.keys.size()) : 0;
    const size_t length = request.mode == ConfigureLevelsRequest::kAdd ? RequestLength(12, listed) : 6;
    auto message = NewRequest(MessageType::ConfigureLevels, length);
    CWireWriter out(message->GetData(), message->size);
    out.U8(3, request.mode);
    out.U8(4, listed);
    if (request.mode == ConfigureLevelsRequest::kAdd) {
        out.Bytes(5, request.keys.data(), request.keys.size());
    } else if (!request.keys.empty()) {
        out.U8(5, request.keys[0]);
    }
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const JoinGameRequest& request)
{
    auto message = NewRequest(MessageType::JoinGame, 15);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(3, request.id);
    request.password.Write(out, 5);
    return message;
}

std::unique_ptr<CMessage> EncodeRequest(const StateUpdateRequest& request)
{
    auto message = NewRequest(MessageType::StateUpdate, 95);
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
    out.filter = in.U8(3);
}

void DecodeRequest(const CMessage& message, GameListRequest& out)
{
    CWireReader in = ReaderOf(message);
    out.filter = in.U8(3);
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
    out.mode = in.U8(3);
    const uint8_t listed = in.U8(4);
    out.keys.assign(out.mode == ConfigureLevelsRequest::kAdd ? listed : 1, 0);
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
