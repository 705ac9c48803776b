// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The load generator's churn mode: racers come and go while others race on.
//
// Half of the racers stay for the whole run. The others live a few seconds to a minute,
// then leave their game and look for another, close their socket between batches or in
// the middle of one, or fall silent (the server must drop those within its idle limit);
// each racer that goes is replaced at once by a new connection. Every racer logs in,
// creates a game of three rounds or joins one that waits, gets ready, races (Time and
// StateUpdate every 100 ms, now and then a won round or a crash) and leaves a finished
// game for the next.
//
// Every period it prints the server's open descriptors, threads and resident memory and
// the answers' latency; at the end it closes everything and waits for the server's
// descriptors and threads to fall back to where they stood before the first racer came.
#pragma once

#include <sys/types.h>

#include <cstdint>

struct ChurnOptions {
    uint16_t port = 0;
    pid_t pid = 0; // the server's process; 0: no figures and no verdict on them
    int racers = 64;
    int seconds = 60;
    int gameSize = 8;
    int reportSeconds = 60;
    unsigned seed = 1;
};

// 0 when every answer was well-formed, no racer was dropped unasked, every silent one
// was dropped, and descriptors and threads came back to their baseline; 1 otherwise.
int RunChurn(const ChurnOptions& options);
