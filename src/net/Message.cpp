// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/Message.h"

#include <algorithm>
#include <cstring>

#include "net/Protocol.h"

// At least one byte is allocated, so data is never null for size 0, and the trailing () zero-fills
// the buffer.
CMessage::CMessage(uint16_t size, const uint8_t* bytes, uint16_t count)
    : size(size), data(new uint8_t[size > 0 ? size : 1]())
{
    if (bytes != nullptr) {
        std::memcpy(data.get(), bytes, std::min(count, size));
    }
}

CMessage::CMessage(uint16_t size, const uint8_t* bytes) : CMessage(size, bytes, size) { }

CMessage::CMessage(uint16_t size) : CMessage(size, nullptr, 0) { }

void CMessage::Resize(uint16_t newSize)
{
    if (newSize == size) {
        return;
    }
    // The new buffer is zero-filled, so growing adds zeros behind the min(size, newSize) leading
    // bytes that are kept.
    std::unique_ptr<uint8_t[]> grown(new uint8_t[newSize > 0 ? newSize : 1]());
    std::memcpy(grown.get(), data.get(), std::min(size, newSize));
    data = std::move(grown);
    size = newSize;
}

bool CMessage::SendAll(TCPsocket socket, const uint8_t* bytes, uint16_t count)
{
    if (count == 0) {
        return true;
    }
    if (socket == nullptr || bytes == nullptr) {
        return false;
    }
    // An error return of -1 is below any count, so errors and short sends both yield false.
    return SDLNet_TCP_Send(socket, bytes, count) >= count;
}

bool CMessage::SendPart(TCPsocket socket, uint16_t offset, uint16_t count) const
{
    // The sum is taken in 32 bits, so offset 65000 plus count 1000 gives 66000 and is refused
    // instead of wrapping to 464.
    if (uint32_t{offset} + count > size) {
        return false;
    }
    return SendAll(socket, data.get() + offset, count);
}

bool CMessage::Send(TCPsocket socket) const
{
    return SendPart(socket, 0, size);
}

bool CMessage::ReceiveAll(TCPsocket socket, uint8_t* bytes, uint16_t count)
{
    if (socket == nullptr || bytes == nullptr) {
        // Without a socket or buffer, only an empty transfer succeeds.
        return count == 0;
    }
    uint16_t done = 0;
    while (done < count) {
        // A receive may deliver fewer bytes than asked for, so the loop asks again for the
        // remainder.
        const int got = SDLNet_TCP_Recv(socket, bytes + done, count - done);
        if (got <= 0) {
            return false;
        }
        done = static_cast<uint16_t>(done + got);
    }
    return true;
}

bool CMessage::ReceivePart(TCPsocket socket, uint16_t offset, uint16_t count)
{
    if (count == 0) {
        return true;
    }
    if (uint32_t{offset} + count > size) {
        return false;
    }
    return ReceiveAll(socket, data.get() + offset, count);
}

bool CMessage::ReceiveFrom(TCPsocket socket, uint16_t offset)
{
    if (offset > size) {
        return false;
    }
    return ReceivePart(socket, offset, static_cast<uint16_t>(size - offset));
}

bool CMessage::Receive(TCPsocket socket)
{
    return ReceivePart(socket, 0, size);
}

bool CMessage::ReceiveServerMessage(TCPsocket socket)
{
    Resize(4);
    if (!Receive(socket)) {
        return false;
    }
    // The length is big-endian on the wire: bytes 0x01 0x00 announce 256.
    const uint16_t length = static_cast<uint16_t>((data[0] << 8) | data[1]);
    std::memcpy(data.get(), &length, sizeof length);
    // An announced length of 4 or less leaves the 4-byte buffer exactly as received.
    if (length <= 4) {
        return true;
    }
    // Resize keeps the first 4 bytes, host-order length included, and the remaining length - 4
    // bytes are received behind them.
    Resize(length);
    return ReceiveFrom(socket, 4);
}

void EncodeBatch(uint32_t token, const std::vector<std::unique_ptr<CMessage>>& messages, std::vector<uint8_t>& out)
{
    // For example, messages of 3 and 8 bytes give kBatchHeaderSize + 11 bytes, copied in order
    // behind the header.
    size_t total = kBatchHeaderSize;
    for (const auto& message : messages) {
        total += message->size;
    }
    out.resize(total);
    CWireWriter header(out.data(), kBatchHeaderSize);
    BatchHeader{token, static_cast<uint32_t>(messages.size())}.Write(header);
    size_t offset = kBatchHeaderSize;
    for (const auto& message : messages) {
        std::copy(message->GetData(), message->GetData() + message->size, out.begin() + offset);
        offset += message->size;
    }
}
