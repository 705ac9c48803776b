#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a program that must run without a display (the dedicated server, the level
# checker, the fuzz targets, the unit tests) links an OpenGL, GLU, GLUT or X library,
# named by the program itself or pulled in by another library.
#   scripts/check-window-free.sh PROGRAM...
set -uo pipefail

pattern='lib(E?GL[A-Za-z_]*|OpenGL|glut|X[A-Za-z0-9]*|xcb[-a-z0-9]*)\.so'
if [ $# -eq 0 ]; then
  echo "usage: $0 PROGRAM..." >&2
  exit 2
fi
status=0
for program in "$@"; do
  name="$(basename "$program")"
  if [ ! -x "$program" ]; then
    echo "$name: not found at $program" >&2
    status=1
    continue
  fi
  # What the program names, and what the loader resolves for it; a preloaded driver (the
  # sanitizer runs preload the GL driver) is the run's, not the program's.
  needed="$(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')"
  if ! resolved="$(env -u LD_PRELOAD ldd "$program" 2>&1)"; then
    echo "$name: ldd failed: $resolved" >&2
    status=1
    continue
  fi
  found="$(printf '%s\n%s\n' "$needed" "$resolved" | grep -oE "$pattern" | sort -u | tr '\n' ' ')"
  if [ -n "$found" ]; then
    echo "$name links a window library: $found"
    status=1
  else
    echo "$name: no window library"
  fi
done
exit $status
