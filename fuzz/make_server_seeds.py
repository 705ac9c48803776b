#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the seed corpus of server_client_fuzz: short conversations of two clients."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "server_client_fuzz")


def msg(kind, payload=b""):
    return struct.pack(">HB", 3 + len(payload), kind) + payload


def batch(token, *messages):
    return struct.pack(">II", token, len(messages)) + b"".join(messages)


def text(value, width):
    return value.encode().ljust(width, b"\0")[:width]


def seed(multi, first, second):
    first = b"".join(first)
    second = b"".join(second)
    return bytes([1 if multi else 0]) + struct.pack(">H", len(first)) + first + second


HELLO_A = msg(0, text("ALPHA", 10))
HELLO_B = msg(0, text("BRAVO", 10))
CREATE = msg(5, text("RACE", 15) + bytes([4, 1, 1]) + text("", 10))
CREATE_PW = msg(5, text("LOCKED", 15) + bytes([2, 0, 1]) + text("geheim", 10))
STATE = msg(17, bytes(range(92)))

SEEDS = {
    "login_lists": seed(True,
                        [batch(0, HELLO_A, msg(7, b"\x01\x00\x00\x00\x00\x00"), msg(10)),
                         batch(1, msg(9), msg(4), msg(6, b"\x00"))],
                        [batch(0, HELLO_B, msg(3, text("hallo", 255))), batch(2, msg(8, b"\x00\x00"))]),
    "full_race": seed(True,
                      [batch(0, HELLO_A), batch(1, CREATE, msg(12, b"\x00\x03\x00\x01\x00")),
                       batch(1, msg(13)), batch(1, STATE, msg(4)), batch(1, msg(21)), batch(1, msg(16)),
                       batch(1, msg(19), msg(18)), batch(1, msg(21)), batch(1, msg(11, b"\x02"))],
                      [batch(0, HELLO_B), batch(2, msg(14, b"\x00\x00" + text("", 10))), batch(2, msg(13)),
                       batch(2, STATE), batch(2, msg(16)), batch(2, msg(3, text("gg", 255))),
                       batch(2, msg(11, b"\x00")), batch(2, msg(15)), batch(2, msg(1))]),
    "single_game_password": seed(False,
                                 [batch(0, HELLO_A, CREATE_PW), batch(1, msg(12, b"\x01\x00\x00")),
                                  batch(1, msg(12, b"\x00\x01\x02")), batch(1, msg(13))],
                                 [batch(0, HELLO_B, msg(14, b"\x00\x00" + text("falsch", 10))),
                                  batch(2, msg(14, b"\x00\x00" + text("geheim", 10))), batch(2, CREATE)]),
    "short_and_bad": seed(True,
                          [batch(0, msg(0), msg(5), msg(12, b"\x00\xff"), msg(7, b"\x00\x01\xff\xff")),
                           batch(1, msg(2, b"\xff\xff"), msg(14))],
                          [batch(0, msg(4))]),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
