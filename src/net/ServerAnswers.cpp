// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/ServerAnswers.h"

#include <algorithm>

#include "net/MessageTable.h"
#include "net/Protocol.h"

namespace {

// Builds a message of exactly length bytes with the header filled in: the big-endian total length
// at 0, the type at 2 and the status at 3. Each caller keeps length within kMaxMessageSize, so the
// 16-bit casts lose nothing.
std::unique_ptr<CMessage> NewAnswer(MessageType type, ReplyStatus status, size_t length)
{
    auto message = std::make_unique<CMessage>(static_cast<uint16_t>(length));
    CWireWriter out(message->GetData(), message->size);
    out.U16BE(0, static_cast<uint16_t>(length));
    out.U8(2, static_cast<uint8_t>(type));
    out.U8(3, static_cast<uint8_t>(status));
    return message;
}

// The answer with the payload's fields behind the header, its lists cut to what fits.
template <MessageType kType, class Payload>
std::unique_ptr<CMessage> EncodeFields(ReplyStatus status, const Payload& payload)
{
    // The static_assert ties the payload's declared fields to the answer length the message table
    // gives this type, so a layout change that disagrees with the table fails to compile.
    constexpr size_t kFixed = kServerHeaderSize + wire::FixedSize<Payload>();
    static_assert(AnswerLengthOf(kType) == kFixed, "the message table gives this type another answer");
    wire::Walk walk;
    // Carried is the shortest list, capped at what the count field can hold and at what fits
    // behind kFixed. For MapFileAnswer, kFixed is 4 + 2 = 6 and the stride is 1, so at most 65,529
    // bytes go out. Announced is set to the same value so the count written matches the elements
    // actually written.
    walk.carried = wire::ListsThatFit(payload, kFixed, kMaxMessageSize);
    walk.announced = walk.carried;
    // ListStride sums every list's element width, so a ScoresAnswer adds 2 bytes per id plus one
    // ScoreRecord per entry, and both lists are cut to the same count.
    auto message = NewAnswer(kType, status, kFixed + walk.carried * wire::ListStride<Payload>());
    CWireWriter out(message->GetData(), message->size);
    wire::WriteFields(payload, out, kServerHeaderSize, walk);
    return message;
}

// Leaves out as it was unless the whole payload arrived.
template <class Payload>
bool DecodeFields(const CMessage& message, Payload& out)
{
    // Reads into a fresh payload, so a message that turns out short leaves out untouched.
    // Walk.zeroShortLists stays false, so a list whose bytes did not all arrive is left empty
    // rather than padded with zeros.
    CWireReader in(message.GetData(), message.size);
    Payload payload;
    wire::Walk walk;
    wire::ReadFields(payload, in, kServerHeaderSize, walk);
    if (in.Short()) {
        return false;
    }
    out = std::move(payload);
    return true;
}

} // namespace

// A 4-byte message, header only.
std::unique_ptr<CMessage> EncodeStatusOnly(MessageType type, ReplyStatus status)
{
    return NewAnswer(type, status, kServerHeaderSize);
}

std::unique_ptr<CMessage> EncodeHelloAnswer(uint32_t token, uint16_t playerId)
{
    return EncodeFields<MessageType::Hello>(ReplyStatus::Ok, HelloAnswer{token, playerId});
}

std::unique_ptr<CMessage> EncodeTimeAnswer(uint32_t seconds)
{
    return EncodeFields<MessageType::Time>(ReplyStatus::None, TimeAnswer{seconds});
}

std::unique_ptr<CMessage> EncodeCreateGameAnswer(ReplyStatus status, uint16_t gameId)
{
    // The id is forced to 0 on any status but Ok, so a refusal never carries a game id.
    return EncodeFields<MessageType::CreateGame>(status, U16Answer{status == ReplyStatus::Ok ? gameId : uint16_t{0}});
}

std::unique_ptr<CMessage> EncodeGameCountAnswer(uint16_t count)
{
    return EncodeFields<MessageType::GameCount>(ReplyStatus::Ok, U16Answer{count});
}

std::unique_ptr<CMessage> EncodeGameListAnswer(size_t recordCount, const std::vector<GameInfo>& games)
{
    GameListAnswer answer;
    // Example: recordCount 5 with 3 games copies the 3 games and pads with 2 zero records;
    // recordCount 2 with 3 games sends only the first 2. Counts above kMaxGameListRecords are cut
    // first.
    const size_t count = std::min(recordCount, kMaxGameListRecords);
    answer.games.assign(games.begin(), games.begin() + static_cast<long>(std::min(count, games.size())));
    answer.games.resize(count); // records for which no game is left are zero
    return EncodeFields<MessageType::GameList>(ReplyStatus::None, answer);
}

std::unique_ptr<CMessage> EncodeGameDetailsAnswer(ReplyStatus status, const GameInfo& info)
{
    // A refusal sends an all-zero record instead of whatever info holds.
    return EncodeFields<MessageType::GameDetails>(status,
                                                  GameDetailsAnswer{status == ReplyStatus::Ok ? info : GameInfo{}});
}

std::unique_ptr<CMessage> EncodeLobbyPlayersAnswer(const std::vector<PlayerIdent>& players)
{
    return EncodeFields<MessageType::LobbyPlayers>(ReplyStatus::None, PlayerListAnswer{players});
}

std::unique_ptr<CMessage> EncodeLevelListAnswer(const std::vector<LevelEntry>& levels)
{
    return EncodeFields<MessageType::LevelList>(ReplyStatus::None, LevelListAnswer{levels});
}

std::unique_ptr<CMessage> EncodeMapFileAnswer(const uint8_t* bytes, size_t length)
{
    // Checked before copying, so an oversized file is refused as a whole rather than silently cut
    // to 65,529 bytes by EncodeFields.
    if (length > kMaxMapFileSize) {
        return nullptr;
    }
    return EncodeFields<MessageType::MapFile>(ReplyStatus::Ok,
                                              MapFileAnswer{std::vector<uint8_t>(bytes, bytes + length)});
}

std::unique_ptr<CMessage> EncodeMapFileRefusal(ReplyStatus status)
{
    // No bytes, a count of 0: a 6-byte message.
    return EncodeFields<MessageType::MapFile>(status, MapFileAnswer{});
}

std::unique_ptr<CMessage> EncodeGamePlayersAnswer(ReplyStatus status, const std::vector<PlayerIdent>& players)
{
    return EncodeFields<MessageType::GamePlayers>(status, PlayerListAnswer{players});
}

std::unique_ptr<CMessage> EncodeScoresAnswer(ReplyStatus status, const ScoresAnswer& scores)
{
    return EncodeFields<MessageType::Scores>(status, scores);
}

std::unique_ptr<CMessage> EncodePositionsAnswer(const PositionsAnswer& positions)
{
    return EncodeFields<MessageType::Positions>(ReplyStatus::None, positions);
}

std::unique_ptr<CMessage> EncodeRoundStartAnswer(const RoundStartAnswer& roundStart)
{
    // The game id inside info goes little-endian here because the RoundStart field list forces
    // that order.
    return EncodeFields<MessageType::RoundStart>(ReplyStatus::Ok, roundStart);
}

std::unique_ptr<CMessage> EncodeChatLine(const ChatLineAnswer& line)
{
    return EncodeFields<MessageType::ChatLine>(ReplyStatus::None, line);
}

bool DecodeServerHeader(const CMessage& message, ServerHeader& out)
{
    // The type is kept as the raw byte and the status is cast as it came, without checking it
    // against the known statuses.
    if (message.size < kServerHeaderSize) {
        return false;
    }
    out.type = message.GetData()[2];
    out.status = static_cast<ReplyStatus>(message.GetData()[3]);
    return true;
}

bool DecodeAnswer(const CMessage& message, HelloAnswer& out)
{
    return DecodeFields(message, out);
}

// Seconds is written even when the read was not whole, unlike the list decoders below, so the
// caller must check the result before trusting the value.
bool DecodeTimeAnswer(const CMessage& message, uint32_t& seconds)
{
    TimeAnswer answer;
    const bool whole = DecodeFields(message, answer);
    seconds = answer.seconds;
    return whole;
}

// Like DecodeTimeAnswer, value is assigned whether or not the message was whole.
bool DecodeU16Answer(const CMessage& message, uint16_t& value)
{
    U16Answer answer;
    const bool whole = DecodeFields(message, answer);
    value = answer.value;
    return whole;
}

// The caller's list is replaced only on a whole message; a short one leaves it as it was.
bool DecodeAnswer(const CMessage& message, std::vector<GameInfo>& out)
{
    GameListAnswer answer;
    const bool whole = DecodeFields(message, answer);
    if (whole) {
        out = std::move(answer.games);
    }
    return whole;
}

bool DecodeGameDetailsAnswer(const CMessage& message, GameInfo& out)
{
    GameDetailsAnswer answer;
    const bool whole = DecodeFields(message, answer);
    // Out receives the record even from a short message; only the return value tells the caller
    // whether to use it.
    out = answer.info;
    return whole;
}

bool DecodeAnswer(const CMessage& message, std::vector<PlayerIdent>& out)
{
    PlayerListAnswer answer;
    const bool whole = DecodeFields(message, answer);
    if (whole) {
        out = std::move(answer.players);
    }
    return whole;
}

bool DecodeAnswer(const CMessage& message, std::vector<LevelEntry>& out)
{
    LevelListAnswer answer;
    const bool whole = DecodeFields(message, answer);
    if (whole) {
        out = std::move(answer.levels);
    }
    return whole;
}

// A map file answer that is cut short leaves bytes untouched instead of delivering part of a file.
bool DecodeMapFileAnswer(const CMessage& message, std::vector<uint8_t>& bytes)
{
    MapFileAnswer answer;
    const bool whole = DecodeFields(message, answer);
    if (whole) {
        bytes = std::move(answer.bytes);
    }
    return whole;
}

bool DecodeAnswer(const CMessage& message, ScoresAnswer& out)
{
    return DecodeFields(message, out);
}

bool DecodeAnswer(const CMessage& message, PositionsAnswer& out)
{
    return DecodeFields(message, out);
}

bool DecodeAnswer(const CMessage& message, RoundStartAnswer& out)
{
    return DecodeFields(message, out);
}

bool DecodeAnswer(const CMessage& message, ChatLineAnswer& out)
{
    return DecodeFields(message, out);
}
