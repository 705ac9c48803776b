#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds and runs every test. Tests that need a display run under a virtual X server.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh tsan       ThreadSanitizer build in build-tsan/ (tests labelled "threads")
set -euo pipefail
cd "$(dirname "$0")/.."

variant="${1:-plain}"
case "$variant" in
  plain) dir=build; flags=(-DQUBLO_WERROR=ON) ;;
  asan)  dir=build-asan; flags=(-DQUBLO_WERROR=ON -DQUBLO_ASAN=ON -DQUBLO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  tsan)  dir=build-tsan; flags=(-DQUBLO_WERROR=ON -DQUBLO_TSAN=ON -DQUBLO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "usage: $0 [plain|asan|tsan]" >&2; exit 2 ;;
esac

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
# Configured every time, so an old build folder takes the flags too.
cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"

ctest_args=(--test-dir "$dir" --output-on-failure -j "$(nproc)")
if [ "$variant" = tsan ]; then ctest_args+=(-L threads); fi
# The package test builds its own packages with Debian's flags, whatever this build's:
# once, in the plain run, is enough.
if [ "$variant" = asan ]; then ctest_args+=(-LE package); fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# LeakSanitizer reports the X and GL drivers' own allocations; keep them out of our results,
# and its list of the suppressions used out of the programs' standard error that tests read.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
# The GL driver is unloaded before the leak check, leaving its allocations nameless and
# beyond the suppressions; preloading it keeps it mapped (and named) to the end.
# The same holds for the EGL driver that SDL's window-less video driver loads.
if [ "$variant" = asan ]; then
  driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)"
  egl="$(ls /usr/lib/*/libEGL_mesa.so.0 2>/dev/null | head -n 1 || true)"
  if [ -n "$driver" ]; then
    export LD_PRELOAD="$driver${egl:+ $egl}"
    export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
  fi
fi
xvfb-run -a -s "-screen 0 1024x768x24" ctest "${ctest_args[@]}"
