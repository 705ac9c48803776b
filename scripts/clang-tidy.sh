#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs clang-tidy (the project's .clang-tidy) over every source file of src/, with the
# compile commands of a configured build; fails on any finding.
#   scripts/clang-tidy.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
if [ ! -f "$dir/compile_commands.json" ]; then
  echo "usage: $0 [BUILD_DIR]  (no compile_commands.json in '$dir': configure and build it first)" >&2
  exit 2
fi
run-clang-tidy -p "$dir" -j "${QUBLO_JOBS:-$(nproc)}" -quiet "$PWD/src/" >"$dir/clang-tidy.log" 2>&1 || {
  sed "s/\x1b\[[0-9;]*m//g" "$dir/clang-tidy.log" | grep -E "(warning|error): " | sort -u
  echo "clang-tidy found the above (whole output: $dir/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: no findings in src/"
