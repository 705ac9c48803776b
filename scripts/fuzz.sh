#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one on a scratch
# copy of its seed corpus (fuzz/corpus/<target>/), so the committed seeds stay as they
# are. Any crash, leak or time-out fails the run, and so does a target that links an
# OpenGL, GLU, GLUT or X library (they run without a display, like the server).
#   scripts/fuzz.sh                      every target for 60 s each (what CI runs)
#   scripts/fuzz.sh --seconds N NAME...  these targets for N seconds each (FUZZ_SECONDS=N too)
#   scripts/fuzz.sh --keep DIR ...       grow DIR/<target>/ instead of a scratch copy, so
#                                        that long runs on the side build on each other
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
keep=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --keep) keep="${2:?--keep needs a folder}"; shift 2 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: the duration must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUBLO_FUZZ=ON -DQUBLO_TESTS=OFF -DQUBLO_BENCH=OFF
fi

if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
cmake --build "$dir" -j 2 --target "${targets[@]}"
programs=()
for target in "${targets[@]}"; do
  programs+=("$dir/bin/$target")
done
bash scripts/check-window-free.sh "${programs[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
for target in "${targets[@]}"; do
  if [ -n "$keep" ]; then
    corpus="$keep/$target"
    if [ ! -d "$corpus" ]; then
      mkdir -p "$corpus"
      cp -r "fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
    fi
  else
    corpus="$(mktemp -d)"
    trap 'rm -rf "$corpus"' EXIT
    if [ -d "fuzz/corpus/$target" ]; then
      cp -r "fuzz/corpus/$target/." "$corpus/"
    fi
  fi
  echo "fuzz: $target for ${seconds}s"
  "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus"
  if [ -z "$keep" ]; then
    rm -rf "$corpus"
    trap - EXIT
  fi
done
echo "fuzz: all targets ran clean"
