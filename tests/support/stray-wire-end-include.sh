#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a tiny source tree whose wire ends include what they may and what they must not,
# and checks that the guard passes the first and names each of the others.
#   stray-wire-end-include.sh CHECK_SCRIPT
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/net/client" "$tree/net/server" "$tree/view"
printf '#include "net/StateBlock.h"\n#include "net/client/Client.h"\n#include "body/RemoteTaxi.h"\n' \
  > "$tree/net/client/Ok.cpp"
printf '#include "net/ChatLine.h"\n#include "net/server/GameSession.h"\n' > "$tree/net/server/Ok.h"
printf '#include "net/WireRecords.h"\n// #include "net/client/Client.h" is only a comment here\n' > "$tree/net/Ok.cpp"
printf '#include "net/client/Client.h"\n#include "net/server/Server.h"\n' > "$tree/view/Ok.cpp"

if ! bash "$check" "$tree" >/dev/null; then
  echo "a clean tree was refused"
  exit 1
fi
printf '#include "net/server/Server.h"\n' > "$tree/net/client/A.cpp"
printf '  #  include "view/ChatView.h"\n' > "$tree/net/client/B.h"
printf '#include "net/client/StateBlock.h"\n' > "$tree/net/server/C.cpp"
printf '#include "net/server/GameSession.h"\n' > "$tree/net/D.h"
output="$(bash "$check" "$tree")" && { echo "stray includes were passed"; exit 1; }
for name in net/client/A.cpp net/client/B.h net/server/C.cpp net/D.h; do
  if ! grep -q "$name" <<<"$output"; then
    echo "not named: $name"
    exit 1
  fi
done
echo "stray wire-end includes are named"
