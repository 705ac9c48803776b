#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a tiny source tree with window headers in the right and the wrong places and
# checks that the include guard passes the first and names each of the others.
#   stray-window-include.sh CHECK_SCRIPT
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/render/play" "$tree/core" "$tree/net/client"
printf '#include <GL/gl.h>\n#include <X11/Xlib.h>\n' > "$tree/render/play/Ok.cpp"
printf '#include "render/Text.h"\n' > "$tree/render/Ok2.cpp"
printf '#include <cstdio>\n// #include <GL/gl.h> is only a comment here\n' > "$tree/core/Clean.cpp"

if ! bash "$check" "$tree" >/dev/null; then
  echo "a clean tree was refused"
  exit 1
fi
printf '#include <GL/glu.h>\n' > "$tree/core/A.cpp"
printf '  #  include "render/Text.h"\n' > "$tree/net/client/B.h"
printf '#include <X11/Xlib.h>\n' > "$tree/core/C.hpp"
output="$(bash "$check" "$tree")" && { echo "stray includes were passed"; exit 1; }
for name in core/A.cpp net/client/B.h core/C.hpp; do
  if ! grep -q "$name" <<<"$output"; then
    echo "not named: $name"
    exit 1
  fi
done
echo "stray window includes are named"
