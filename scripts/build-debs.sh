#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the two Debian packages the way Debian builds its own: the compiler and linker
# flags come from dpkg-buildflags with every hardening feature (fortified functions, stack
# protector, read-only relocations bound at start, position-independent programs).
#   scripts/build-debs.sh [BUILD_DIR [OUT_DIR]] [-- CMAKE_OPTION...]
# BUILD_DIR defaults to build-pkg/, OUT_DIR to BUILD_DIR; the packages are OUT_DIR/*.deb.
# DEB_BUILD_MAINT_OPTIONS is honoured (default hardening=+all); CMAKE_BUILD_PARALLEL_LEVEL
# limits the build's jobs.
set -euo pipefail

build=build-pkg
out=""
if [ $# -gt 0 ] && [ "$1" != -- ]; then build="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" != -- ]; then out="$1"; shift; fi
if [ $# -gt 0 ] && [ "$1" = -- ]; then shift; fi
build="$(realpath -m "$build")"
out="$(realpath -m "${out:-$build}")"
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
flags() { dpkg-buildflags --get "$1"; }
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS from the environment, but never CPPFLAGS (which
# carries -D_FORTIFY_SOURCE): the preprocessor flags go into the compile flags. Given on
# the command line, the flags hold for an old build folder too.
cppflags="$(flags CPPFLAGS)"
ldflags="$(flags LDFLAGS)"
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
# Build type None: no optimisation or debug flags of CMake's own beside dpkg's.
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=None -DQUBLO_TESTS=OFF -DQUBLO_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$(flags CFLAGS) $cppflags" "-DCMAKE_CXX_FLAGS=$(flags CXXFLAGS) $cppflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" "$@" >/dev/null
cmake --build "$build"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/*.deb
