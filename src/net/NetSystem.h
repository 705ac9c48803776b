// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Process-wide set-up of SDL_net and the few socket settings it does not offer.
//
// SDLNet_Init/SDLNet_Quit keep an unguarded counter and SDLNet_Quit puts SIGPIPE back to
// its default (which ends the process on a write to a closed peer). NetInit/NetQuit
// count under a lock and keep SIGPIPE ignored, so any thread may call them.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <string>

bool NetInit();
void NetQuit();

// Makes sure a write to a closed peer fails that write instead of ending the process.
void IgnoreSigpipe();

// The operating system's descriptor behind an SDL_net TCP socket, checked against the
// socket's own idea of its addresses; -1 when it cannot be found with certainty.
int SocketDescriptor(TCPsocket socket);

// For an accepted connection: no delay for small writes, and a send that cannot make
// progress for sendTimeoutMs fails instead of waiting forever. False when not applied.
bool TuneConnection(TCPsocket socket, int sendTimeoutMs);

// A listening socket on one IPv4 address (network byte order; 0: every address) and port
// (0: a free one); null with SDL_net's error text set when it cannot be opened. SDL_net
// itself listens on every address only, so for one address the socket is made here and
// put in the place of the descriptor of an SDL_net listener on a free port.
TCPsocket OpenListener(uint32_t host, uint16_t port);

// The local port a socket is bound to (after opening with port 0), or 0.
uint16_t LocalPort(TCPsocket socket);

// Makes a listening socket's queue of waiting connections longer, so a crowd joining at
// once is not turned away before the accept loop comes round.
void WidenListenQueue(TCPsocket socket, int backlog);

// "a.b.c.d:port" of the peer, or "?".
std::string PeerAddressText(TCPsocket socket);
