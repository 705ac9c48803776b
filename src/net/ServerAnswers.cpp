// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/ServerAnswers.h"

#include <algorithm>

#include "net/MessageTable.h"
#include "net/Protocol.h"

namespace {

std::unique_ptr<CMessage> NewAnswer(MessageType type, ReplyStatus status, size_t length)
{
    auto message = std::make_unique<CMessage>(static_cast<uint16_t>(length));
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(0, static_cast<uint16_t>(length));
    out.U8(2, static_cast<uint8_t>(type));
    out.U8(3, static_cast<uint8_t>(status));
    return message;
}

// A zeroed answer of its type's shortest length from the message table.
std::unique_ptr<CMessage> NewAnswer(MessageType type, ReplyStatus status)
{
    return NewAnswer(type, status, AnswerLengthOf(type));
}

CWireReader ReaderOf(const CMessage& message)
{
    return CWireReader(message.GetData(), message.size);
}

// Where the records of a list answer begin, after its 16-bit count.
constexpr size_t kListStart = 6;

// Encodes "4 2 n | 6 n records" for a list answer, cut to what fits.
template <class Record>
std::unique_ptr<CMessage> EncodeRecordList(MessageType type, ReplyStatus status, const std::vector<Record>& records)
{
    const size_t fixed = AnswerLengthOf(type);
    const size_t count = std::min(records.size(), MaxRecordsInMessage(fixed, Record::kSize));
    auto message = NewAnswer(type, status, fixed + count * Record::kSize);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        records[i].Write(out, kListStart + i * Record::kSize);
    }
    return message;
}

template <class Record>
bool DecodeRecordList(const CMessage& message, std::vector<Record>& out)
{
    CWireReader in = ReaderOf(message);
    const size_t count = in.U16BE(4);
    if (in.Short() || message.size < kListStart + count * Record::kSize) {
        return false;
    }
    out.assign(count, Record{});
    for (size_t i = 0; i < count; ++i) {
        out[i].Read(in, kListStart + i * Record::kSize);
    }
    return true;
}

// Lists of ids followed by one record per id (Scores, Positions).
template <class Record>
std::unique_ptr<CMessage> EncodeIdRecordList(MessageType type, ReplyStatus status, const std::vector<uint16_t>& ids,
                                             const std::vector<Record>& records)
{
    const size_t fixed = AnswerLengthOf(type);
    const size_t count = std::min({ids.size(), records.size(), MaxRecordsInMessage(fixed, 2 + Record::kSize)});
    auto message = NewAnswer(type, status, fixed + count * (2 + Record::kSize));
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        out.U16BE(kListStart + 2 * i, ids[i]);
        records[i].Write(out, kListStart + 2 * count + i * Record::kSize);
    }
    return message;
}

template <class Record>
bool DecodeIdRecordList(const CMessage& message, std::vector<uint16_t>& ids, std::vector<Record>& records)
{
    CWireReader in = ReaderOf(message);
    const size_t count = in.U16BE(4);
    if (in.Short() || message.size < kListStart + count * (2 + Record::kSize)) {
        return false;
    }
    ids.assign(count, 0);
    records.assign(count, Record{});
    for (size_t i = 0; i < count; ++i) {
        ids[i] = in.U16BE(kListStart + 2 * i);
        records[i].Read(in, kListStart + 2 * count + i * Record::kSize);
    }
    return true;
}

} // namespace

std::unique_ptr<CMessage> EncodeStatusOnly(MessageType type, ReplyStatus status)
{
    return NewAnswer(type, status, kServerHeaderSize);
}

std::unique_ptr<CMessage> EncodeHelloAnswer(uint32_t token, uint16_t playerId)
{
    auto message = NewAnswer(MessageType::Hello, ReplyStatus::Ok);
    CWireWriter out(message->GetData(), message->size);
    out.U32BE(4, token);
    out.U16BE(8, playerId);
    return message;
}

std::unique_ptr<CMessage> EncodeTimeAnswer(uint32_t seconds)
{
    auto message = NewAnswer(MessageType::Time, ReplyStatus::None);
    CWireWriter out(message->GetData(), message->size);
    out.U32BE(4, seconds);
    return message;
}

std::unique_ptr<CMessage> EncodeCreateGameAnswer(ReplyStatus status, uint16_t gameId)
{
    auto message = NewAnswer(MessageType::CreateGame, status);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, status == ReplyStatus::Ok ? gameId : 0);
    return message;
}

std::unique_ptr<CMessage> EncodeGameCountAnswer(uint16_t count)
{
    auto message = NewAnswer(MessageType::GameCount, ReplyStatus::Ok);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, count);
    return message;
}

std::unique_ptr<CMessage> EncodeGameListAnswer(size_t recordCount, const std::vector<GameInfo>& games)
{
    const size_t count = std::min(recordCount, kMaxGameListRecords);
    auto message = NewAnswer(MessageType::GameList, ReplyStatus::None,
                             AnswerLengthOf(MessageType::GameList) + count * GameInfo::kSize);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count && i < games.size(); ++i) {
        games[i].Write(out, kListStart + i * GameInfo::kSize);
    }
    return message;
}

std::unique_ptr<CMessage> EncodeGameDetailsAnswer(ReplyStatus status, const GameInfo& info)
{
    auto message = NewAnswer(MessageType::GameDetails, status);
    if (status == ReplyStatus::Ok) {
        CWireWriter out(message->GetData(), message->size);
        info.Write(out, 4);
    }
    return message;
}

std::unique_ptr<CMessage> EncodeLobbyPlayersAnswer(const std::vector<PlayerIdent>& players)
{
    return EncodeRecordList(MessageType::LobbyPlayers, ReplyStatus::None, players);
}

std::unique_ptr<CMessage> EncodeLevelListAnswer(const std::vector<LevelEntry>& levels)
{
    return EncodeRecordList(MessageType::LevelList, ReplyStatus::None, levels);
}

std::unique_ptr<CMessage> EncodeMapFileAnswer(const uint8_t* bytes, size_t length)
{
    if (length > kMaxMapFileSize) {
        return nullptr;
    }
    auto message = NewAnswer(MessageType::MapFile, ReplyStatus::Ok, AnswerLengthOf(MessageType::MapFile) + length);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, static_cast<uint16_t>(length));
    out.Bytes(6, bytes, length);
    return message;
}

std::unique_ptr<CMessage> EncodeMapFileRefusal(ReplyStatus status)
{
    return NewAnswer(MessageType::MapFile, status);
}

std::unique_ptr<CMessage> EncodeGamePlayersAnswer(ReplyStatus status, const std::vector<PlayerIdent>& players)
{
    return EncodeRecordList(MessageType::GamePlayers, status, players);
}

std::unique_ptr<CMessage> EncodeScoresAnswer(ReplyStatus status, const ScoresAnswer& scores)
{
    return EncodeIdRecordList(MessageType::Scores, status, scores.ids, scores.records);
}

std::unique_ptr<CMessage> EncodePositionsAnswer(const PositionsAnswer& positions)
{
    return EncodeIdRecordList(MessageType::Positions, ReplyStatus::None, positions.ids, positions.blocks);
}

std::unique_ptr<CMessage> EncodeRoundStartAnswer(const RoundStartAnswer& roundStart)
{
    auto message = NewAnswer(MessageType::RoundStart, ReplyStatus::Ok);
    CWireWriter out(message->GetData(), message->size);
    roundStart.info.Write(out, 4, IdOrder::LittleEndian);
    out.U8(30, roundStart.slot);
    out.U32BE(31, roundStart.startTime);
    return message;
}

std::unique_ptr<CMessage> EncodeChatLine(const ChatLineAnswer& line)
{
    auto message = NewAnswer(MessageType::ChatLine, ReplyStatus::None);
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(4, line.senderId);
    line.text.Write(out, 6);
    return message;
}

bool DecodeServerHeader(const CMessage& message, ServerHeader& out)
{
    if (message.size < kServerHeaderSize) {
        return false;
    }
    out.type = message.GetData()[2];
    out.status = static_cast<ReplyStatus>(message.GetData()[3]);
    return true;
}

bool DecodeAnswer(const CMessage& message, HelloAnswer& out)
{
    CWireReader in = ReaderOf(message);
    out.token = in.U32BE(4);
    out.playerId = in.U16BE(8);
    return !in.Short();
}

bool DecodeTimeAnswer(const CMessage& message, uint32_t& seconds)
{
    CWireReader in = ReaderOf(message);
    seconds = in.U32BE(4);
    return !in.Short();
}

bool DecodeU16Answer(const CMessage& message, uint16_t& value)
{
    CWireReader in = ReaderOf(message);
    value = in.U16BE(4);
    return !in.Short();
}

bool DecodeAnswer(const CMessage& message, std::vector<GameInfo>& out)
{
    return DecodeRecordList(message, out);
}

bool DecodeGameDetailsAnswer(const CMessage& message, GameInfo& out)
{
    CWireReader in = ReaderOf(message);
    out.Read(in, 4);
    return !in.Short();
}

bool DecodeAnswer(const CMessage& message, std::vector<PlayerIdent>& out)
{
    return DecodeRecordList(message, out);
}

bool DecodeAnswer(const CMessage& message, std::vector<LevelEntry>& out)
{
    return DecodeRecordList(message, out);
}

bool DecodeMapFileAnswer(const CMessage& message, std::vector<uint8_t>& bytes)
{
    CWireReader in = ReaderOf(message);
    const size_t length = in.U16BE(4);
    const size_t start = AnswerLengthOf(MessageType::MapFile);
    if (in.Short() || message.size < start + length) {
        return false;
    }
    bytes.assign(message.GetData() + start, message.GetData() + start + length);
    return true;
}

bool DecodeAnswer(const CMessage& message, ScoresAnswer& out)
{
    return DecodeIdRecordList(message, out.ids, out.records);
}

bool DecodeAnswer(const CMessage& message, PositionsAnswer& out)
{
    return DecodeIdRecordList(message, out.ids, out.blocks);
}

bool DecodeAnswer(const CMessage& message, RoundStartAnswer& out)
{
    CWireReader in = ReaderOf(message);
    out.info.Read(in, 4, IdOrder::LittleEndian);
    out.slot = in.U8(30);
    out.startTime = in.U32BE(31);
    return !in.Short();
}

bool DecodeAnswer(const CMessage& message, ChatLineAnswer& out)
{
    CWireReader in = ReaderOf(message);
    out.senderId = in.U16BE(4);
    out.text.Read(in, 6);
    return !in.Short();
}
