// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message buffer and the socket stream on real loopback sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "net/Message.h"
#include "net/NetSystem.h"
#include "net/SocketStream.h"
#include "support/Hex.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A connected pair of SDL_net sockets on a free loopback port.
class SocketPair : public ::testing::Test {
protected:
    // The listener binds port 0, and the port LocalPort reports for it is the one the client
    // connects to; a zero there fails the set-up before any connect.
    void SetUp() override
    {
        ASSERT_TRUE(NetInit());
        IPaddress any = {};
        SDLNet_Write32(INADDR_ANY, &any.host);
        SDLNet_Write16(0, &any.port);
        listener = SDLNet_TCP_Open(&any);
        ASSERT_NE(listener, nullptr);
        const uint16_t port = LocalPort(listener);
        ASSERT_NE(port, 0);
        IPaddress loopback = {};
        SDLNet_Write32(0x7F000001, &loopback.host);
        SDLNet_Write16(port, &loopback.port);
        client = SDLNet_TCP_Open(&loopback);
        ASSERT_NE(client, nullptr);
        // The loop polls Accept up to 200 times with 5 ms pauses, about one second in all, before
        // the assertion below gives up on the connection.
        for (int i = 0; i < 200 && server == nullptr; ++i) {
            server = SDLNet_TCP_Accept(listener);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override
    {
        // Tests that hand a socket to a stream or close one themselves null the member first, so
        // each socket still held is closed exactly once here.
        for (TCPsocket s : {client, server, listener}) {
            if (s != nullptr) SDLNet_TCP_Close(s);
        }
        NetQuit();
    }
    // Put writes from the client end, so the bytes arrive on the server socket the tests read; a
    // short send fails the test.
    void Put(const std::string& hex)
    {
        const std::vector<uint8_t> bytes = FromHex(hex);
        ASSERT_EQ(SDLNet_TCP_Send(client, bytes.data(), static_cast<int>(bytes.size())),
                  static_cast<int>(bytes.size()));
    }

    TCPsocket listener = nullptr;
    TCPsocket client = nullptr;
    TCPsocket server = nullptr;
};

// The buffer holds two bytes, so a part at offset 2 lies past its end: ReceivePart reports false
// and leaves the third byte on the socket for the later one-byte Receive.
TEST_F(SocketPair, PartsOutsideTheBufferPerformNoReceive)
{
    Put("01 02 03");
    CMessage message(2);
    EXPECT_TRUE(message.ReceivePart(server, 2, 0));
    EXPECT_FALSE(message.ReceivePart(server, 1, 2)); // past the end: the bytes stay waiting
    ASSERT_TRUE(message.Receive(server));
    EXPECT_EQ(ToHex(message.GetData(), message.size), "01 02");
    message.Resize(1);
    ASSERT_TRUE(message.Receive(server));
    EXPECT_EQ(message.GetData()[0], 3);
}

TEST_F(SocketPair, ServerMessageOfLengthFourReadsOnlyItsHeader)
{
    // The first message's length field is 4, which is just its header, so the read stops there and
    // the second message, length 7, starts at the next byte.
    Put("00 04 0d 01  00 07 04 00 aa bb cc");
    CMessage message(0);
    ASSERT_TRUE(message.ReceiveServerMessage(server));
    ASSERT_EQ(message.size, 4);
    uint16_t length;
    std::memcpy(&length, message.GetData(), 2);
    EXPECT_EQ(length, 4); // written back in host order
    EXPECT_EQ(message.GetData()[2], 0x0d);
    ASSERT_TRUE(message.ReceiveServerMessage(server));
    ASSERT_EQ(message.size, 7);
    // The bytes after the two-byte length field: 7 minus 2 leaves five.
    EXPECT_EQ(ToHex(message.GetData() + 2, 5), "04 00 aa bb cc");
}

TEST_F(SocketPair, SendPartSendsThatStretchOnly)
{
    const uint8_t bytes[] = {9, 8, 7, 6};
    CMessage message(4, bytes);
    // Offset 1 and count 2 pick bytes 8 and 7 out of 9 8 7 6.
    ASSERT_TRUE(message.SendPart(client, 1, 2));
    CMessage received(2);
    ASSERT_TRUE(received.Receive(server));
    EXPECT_EQ(ToHex(received.GetData(), 2), "08 07");
}

TEST_F(SocketPair, ReceiveFailsWhenThePeerCloses)
{
    Put("01");
    // Only one of the two bytes asked for ever arrives before the peer closes, so Receive fails
    // rather than returning a short message.
    SDLNet_TCP_Close(client);
    client = nullptr;
    CMessage message(2);
    EXPECT_FALSE(message.Receive(server));
}

TEST_F(SocketPair, StreamReadsAcrossArrivalsAndTimesOutOnSilence)
{
    CSocketStream stream(server);
    server = nullptr; // the stream owns it now
    Put("01 02");
    // The third byte comes 30 ms after the first two, so Read must keep waiting across separate
    // arrivals inside its 5 s deadline.
    std::thread late([this] {
        std::this_thread::sleep_for(30ms);
        Put("03");
    });
    uint8_t bytes[3] = {};
    EXPECT_EQ(stream.Read(bytes, 3, Clock::now() + 5s), EStreamResult::Ok);
    late.join();
    EXPECT_EQ(ToHex(bytes, 3), "01 02 03");
    // Nothing more is sent, so the 50 ms deadline passes with no byte.
    EXPECT_EQ(stream.Read(bytes, 1, Clock::now() + 50ms), EStreamResult::TimedOut);
}

TEST_F(SocketPair, InterruptEndsAWaitAtOnce)
{
    CSocketStream stream(server);
    server = nullptr;
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        stream.Interrupt();
    });
    const auto start = Clock::now();
    EXPECT_EQ(stream.WaitReadable(start + 10s), EStreamResult::Stopped);
    stopper.join();
    // The 2 s bound only checks that Interrupt cut the 10 s wait short.
    EXPECT_LT(Clock::now() - start, 2s);
    const uint8_t byte = 1;
    // Once interrupted, the stream refuses writes as well.
    EXPECT_FALSE(stream.Write(&byte, 1));
}

TEST_F(SocketPair, WritingToAClosedPeerFailsThatWriteOnly)
{
    CSocketStream stream(server);
    server = nullptr;
    // The client closes before any write, so every write below goes to a peer that is already
    // gone.
    SDLNet_TCP_Close(client);
    client = nullptr;
    std::vector<uint8_t> bytes(64 * 1024, 1);
    bool failed = false;
    // The first write may still land in the socket buffer; the peer's reset fails a later one.
    for (int i = 0; i < 50 && !failed; ++i) {
        failed = !stream.Write(bytes.data(), bytes.size());
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(failed); // and the process is still here to say so
}

} // namespace
