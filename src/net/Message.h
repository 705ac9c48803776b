// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One protocol message exactly as it travels: header and payload, at most 65,535 bytes.
// Outgoing messages are made on the heap and handed to a send queue, which deletes each
// once it has gone out. The socket helpers move whole stretches of the buffer or fail;
// they never close the socket (the caller ends the connection).
//
// Threading: one thread at a time; a message changes hands only through a locked queue.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <memory>
#include <vector>

class CMessage {
public:
    // size zero-filled bytes, then the first count bytes of bytes (when given) copied in.
    // count is cut to size.
    CMessage(uint16_t size, const uint8_t* bytes, uint16_t count);
    CMessage(uint16_t size, const uint8_t* bytes);
    explicit CMessage(uint16_t size);
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // Keeps the leading bytes; added bytes are zero until a receive fills them.
    void Resize(uint16_t newSize);
    uint8_t* GetData() { return data.get(); }
    const uint8_t* GetData() const { return data.get(); }

    // One SDLNet_TCP_Send; true when all count bytes went out.
    static bool SendAll(TCPsocket socket, const uint8_t* bytes, uint16_t count);
    bool SendPart(TCPsocket socket, uint16_t offset, uint16_t count) const;
    bool Send(TCPsocket socket) const;

    // Receives until count bytes have arrived; false when a receive reports 0 or less.
    // Blocks while the peer is silent: callers that must not wait forever check the
    // socket first (see CSocketStream).
    static bool ReceiveAll(TCPsocket socket, uint8_t* bytes, uint16_t count);
    bool ReceivePart(TCPsocket socket, uint16_t offset, uint16_t count);
    bool ReceiveFrom(TCPsocket socket, uint16_t offset);
    bool Receive(TCPsocket socket);
    // One server-to-client message: the 4-byte header, then the rest of the announced
    // length. Bytes 0-1 hold the length in host order afterwards.
    bool ReceiveServerMessage(TCPsocket socket);

    uint16_t size = 0;

private:
    std::unique_ptr<uint8_t[]> data;
};

// A batch as it goes on the wire in one write: its header (token and message count),
// then every message. `out` is replaced (and keeps its capacity).
void EncodeBatch(uint32_t token, const std::vector<std::unique_ptr<CMessage>>& messages, std::vector<uint8_t>& out);
