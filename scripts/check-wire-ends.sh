#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when the two ends of the wire share more than net/: a file of net/client/ that
# includes a header of net/server/, view/, flow/ or render/, a file of net/server/ that
# includes one of net/client/, view/, flow/ or render/, or a file directly in net/ that
# includes either end. What both ends need lives in net/ itself.
#   scripts/check-wire-ends.sh [SOURCE_ROOT]   (default: src/ beside this script)
set -uo pipefail

root="${1:-$(dirname "$0")/../src}"
if [ ! -d "$root/net" ]; then
  echo "usage: $0 [SOURCE_ROOT]  (no net/ folder under '$root')" >&2
  exit 2
fi
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
found=""
# folder (files directly in it with a trailing /*), then the include prefixes it must not use
check() {
  local files="$1" forbidden="$2" hits
  hits="$(grep -En --include='*.h' --include='*.hpp' --include='*.cpp' "$include($forbidden)" $files 2>/dev/null)"
  if [ -n "$hits" ]; then
    found+="$hits"$'\n'
  fi
}
check "-r $root/net/client" 'net/server/|view/|flow/|render/'
check "-r $root/net/server" 'net/client/|view/|flow/|render/'
check "$(find "$root/net" -maxdepth 1 -type f | tr '\n' ' ')" 'net/client/|net/server/|view/|flow/|render/'
if [ -n "$found" ]; then
  echo "the ends of the wire share more than net/:"
  printf '%s' "$found"
  exit 1
fi
echo "the ends of the wire share only net/"
