#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a tiny source tree whose level and body include what they may and what they must
# not, and checks that the guard passes the first and names each of the others.
#   stray-level-include.sh CHECK_SCRIPT
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/level" "$tree/body" "$tree/rules"
printf '#include "level/LevelTypes.h"\n#include "body/PlayerState.h"\n#include "core/Utils.h"\n#include <vector>\n' \
  > "$tree/level/Ok.cpp"
printf '#include "body/FlightTuning.h"\n#include "core/Random.h"\n#include <cmath>\n' > "$tree/body/Ok.h"
printf '#include "level/LevelWorld.h"\n' > "$tree/rules/Ok.cpp"

if ! bash "$check" "$tree" >/dev/null; then
  echo "a clean tree was refused"
  exit 1
fi
printf '#include "rules/TaxiFlight.h"\n' > "$tree/level/A.h"
printf '  #  include "bots/BotRoute.h"\n' > "$tree/level/B.cpp"
printf '#include "level/LevelTypes.h"\n' > "$tree/body/C.h"
output="$(bash "$check" "$tree")" && { echo "stray includes were passed"; exit 1; }
for name in level/A.h level/B.cpp body/C.h; do
  if ! grep -q "$name" <<<"$output"; then
    echo "not named: $name"
    exit 1
  fi
done
echo "stray level and body includes are named"
