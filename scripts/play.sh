#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the game and its companion programs (dedicated server, level checker, load
# generator), then starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}"
fi
# The programs only: the tests and benchmarks wait for scripts/test.sh.
cmake --build build -j "$(nproc)" --target qublo qublo-server qublo-levelcheck qublo-server-load
exec build/bin/qublo "$@"
