#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a source file outside src/render/ includes an OpenGL, GLU, GLUT, EGL or X
# header, or a header of src/render/: reading a folder's name tells whether its files may
# touch a window, and the window-free libraries are built from everything else.
#   scripts/check-window-includes.sh [SOURCE_ROOT]   (default: src/ beside this script)
set -uo pipefail

root="${1:-$(dirname "$0")/../src}"
if [ ! -d "$root/render" ]; then
  echo "usage: $0 [SOURCE_ROOT]  (no render/ folder under '$root')" >&2
  exit 2
fi
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](GL/|GLES[0-9]*/|EGL/|X11/|xcb/|SDL_opengl[^">]*|render/)'
found="$(grep -rEn --include='*.h' --include='*.hpp' --include='*.cpp' "$pattern" "$root" |
  grep -v "^$root/render/")"
if [ -n "$found" ]; then
  echo "window headers outside render/:"
  echo "$found"
  exit 1
fi
echo "window headers only under render/"
