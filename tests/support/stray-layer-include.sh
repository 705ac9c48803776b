#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a tiny source tree whose folders include what their layers may and what they must
# not, and checks that the guard passes the first and names each of the others.
#   stray-layer-include.sh CHECK_SCRIPT
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/level" "$tree/rules" "$tree/net/client" "$tree/view" "$tree/render/menu"
printf '#include "core/Utils.h"\n#include <vector>\n' > "$tree/level/Ok.h"
printf '#include "level/LevelWorld.h"\n#include "core/Timer.h"\n' > "$tree/rules/Ok.cpp"
printf '#include "net/Message.h"\n// #include "view/ChatView.h" is only a comment here\n' > "$tree/net/client/Ok.cpp"
printf '#include "net/client/RoundLog.h"\n#include "rules/PlayerRules.h"\n' > "$tree/view/Ok.cpp"
printf '#include "view/ScreenState.h"\n#include "flow/RaceSetup.h"\n' > "$tree/render/menu/Ok.cpp"

if ! python3 "$check" "$tree" >/dev/null; then
  echo "a clean tree was refused"
  exit 1
fi
printf '#include "rules/RaceRules.h"\n' > "$tree/level/A.cpp"
printf '  #  include "level/LevelWorld.h"\n' > "$tree/core/B.h"
printf '#include "view/ChatView.h"\n' > "$tree/net/client/C.cpp"
printf '#include "render/Text.h"\n' > "$tree/view/D.h"
printf '#include "nowhere/E.h"\n' > "$tree/rules/E.cpp"
mkdir -p "$tree/odd" && printf '#include "core/Utils.h"\n' > "$tree/odd/F.cpp"
output="$(python3 "$check" "$tree")" && { echo "stray includes were passed"; exit 1; }
for name in level/A.cpp core/B.h net/client/C.cpp view/D.h rules/E.cpp odd/F.cpp; do
  if ! grep -q "$name" <<<"$output"; then
    echo "not named: $name"
    exit 1
  fi
done
echo "stray layer includes are named"
