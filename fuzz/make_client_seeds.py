#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the seed corpus of client_batch_fuzz: answer batches a server sends a client."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "client_batch_fuzz")


def msg(kind, status, payload=b""):
    return struct.pack(">HBB", 4 + len(payload), kind, status) + payload


def batch(*messages):
    return struct.pack(">II", 77, len(messages)) + b"".join(messages)


def text(value, width):
    return value.encode().ljust(width, b"\0")[:width]


def game(gid, name, state=0, little=False):
    head = struct.pack("<H" if little else ">H", gid)
    return head + text(name, 15) + bytes([0, state, 2, 2, 4, 1, 1, 2, 0])


def idents(*players):
    return struct.pack(">H", len(players)) + b"".join(struct.pack(">H", i) + text(n, 10) for i, n in players)


def block(x):
    return struct.pack("<4f", 50.0, 0, 0.1, 0) + struct.pack("<3f", 0, 90, 0) + struct.pack("<2f", 0.1, 0) \
        + struct.pack("<3f", x, 1.0, 2.0) + struct.pack("<8f", *([0.2] * 8)) + bytes(12)


def positions(*racers):
    ids = b"".join(struct.pack(">H", i) for i, _ in racers)
    return struct.pack(">H", len(racers)) + ids + b"".join(block(x) for _, x in racers)


HELLO = msg(0, 1, struct.pack(">IH", 77, 1))
TIME = msg(4, 0, struct.pack(">I", 1000))
SEEDS = {
    "login": batch(HELLO, msg(7, 0, struct.pack(">H", 1) + game(3, "RENNEN"))),
    "lobby": batch(TIME, msg(9, 0, idents((1, "ALPHA"), (2, "ZEHNZEICHN"))), msg(14, 1)),
    "create": batch(msg(5, 1, struct.pack(">H", 3)), msg(12, 1), msg(12, 5), msg(13, 1)),
    "round": batch(HELLO, msg(14, 1), msg(18, 1, idents((1, "ALPHA"), (2, "BRAVO"))),
                   msg(19, 1, struct.pack(">HHH", 2, 1, 2) + bytes([0, 0, 1, 3, 0, 0, 0, 0, 0, 3, 1, 0])),
                   msg(11, 1, struct.pack(">H", 12) + b"1 2 3\nlevel\n"),
                   msg(21, 1, game(3, "RENNEN", 2, True) + bytes([1]) + struct.pack(">I", 1003)),
                   msg(20, 0, positions((1, 0.5), (2, 4.5)))),
    "finish": batch(msg(21, 1, game(3, "RENNEN", 4, True) + bytes([0]) + struct.pack(">I", 1010)),
                    msg(1, 1), msg(22, 0, struct.pack(">H", 2) + text("hallo", 255))) + batch(TIME),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
