#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly on its seed corpus.
#   scripts/fuzz.sh            every target, 20 seconds each
#   FUZZ_SECONDS=60 scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" \
    -DQUBLO_FUZZ=ON -DQUBLO_TESTS=OFF -DQUBLO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build-fuzz -j 2

# Runs one target on a scratch copy of its corpus, so new inputs do not pile up in git.
run() {
  local target="$1"
  local work
  work="$(mktemp -d)"
  cp -r "fuzz/corpus/$target/." "$work/"
  echo "fuzz: $target for ${seconds}s"
  "build-fuzz/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 12
  local status="${PIPESTATUS[0]}"
  rm -rf "$work"
  return "$status"
}

run fuzz_level_reader
