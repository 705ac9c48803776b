#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when the level map reaches up into what is built on it: a file of level/ that
# includes a header of rules/, bots/, net/, view/, flow/, audio/ or render/, or a file of
# body/ (a taxi's record, keys and flight numbers) that includes anything of ours but
# body/ and core/. The rules and the bots hand the level the bodies they ask about.
#   scripts/check-level-below-rules.sh [SOURCE_ROOT]   (default: src/ beside this script)
set -uo pipefail

root="${1:-$(dirname "$0")/../src}"
if [ ! -d "$root/level" ] || [ ! -d "$root/body" ]; then
  echo "usage: $0 [SOURCE_ROOT]  (no level/ or body/ folder under '$root')" >&2
  exit 2
fi
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
sources=(--include='*.h' --include='*.hpp' --include='*.cpp')
found="$(grep -rEn "${sources[@]}" "$include(rules|bots|net|view|flow|audio|render)/" "$root/level"
  grep -rEn "${sources[@]}" "$include" "$root/body" | grep -Ev ':[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"(body|core)/')"
if [ -n "$found" ]; then
  echo "the level or the body includes what is built on it:"
  echo "$found"
  exit 1
fi
echo "the level and the body include nothing built on them"
