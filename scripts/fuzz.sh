#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one briefly on a
# scratch copy of its seed corpus (fuzz/corpus/<target>/), so the committed seeds stay as
# they are. Any crash, leak or time-out fails the run, and so does a target that links an
# OpenGL, GLU, GLUT or X library (they run without a display, like the server).
#   scripts/fuzz.sh            every target, FUZZ_SECONDS (default 20) each
#   scripts/fuzz.sh NAME...    only these targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUBLO_FUZZ=ON -DQUBLO_TESTS=OFF -DQUBLO_BENCH=OFF
fi

targets=("$@")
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
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  if [ -d "fuzz/corpus/$target" ]; then
    cp -r "fuzz/corpus/$target/." "$scratch/"
  fi
  echo "fuzz: $target for ${seconds}s"
  "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$scratch"
  rm -rf "$scratch"
  trap - EXIT
done
echo "fuzz: all targets ran clean"
