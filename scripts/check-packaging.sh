#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks what the install and the Debian packages ship, from a built build folder.
#   scripts/check-packaging.sh files BUILD_DIR   install into a temporary DESTDIR and validate
#                                                the desktop entry, the metainfo, the man pages
#                                                and the service (where systemd-analyze exists)
#   scripts/check-packaging.sh debs BUILD_DIR    build both packages hardened (scripts/build-debs.sh,
#                                                in BUILD_DIR/debian-packages), run lintian (no
#                                                hardening tag either) and the server's maintainer
#                                                scripts on a temporary root; the server's package
#                                                must need no GL or X library
# Tools: desktop-file-utils, appstream, mandoc, lintian, dpkg-dev (scripts/install-deps.sh).
set -euo pipefail

mode="${1:-}"
build="${2:-}"
if [ -z "$build" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  echo "usage: $0 files|debs BUILD_DIR" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

check_files() {
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
  local root="$work/root"
  desktop-file-validate "$root"/usr/share/applications/qublo.desktop
  grep -qx 'Exec=/usr/games/qublo' "$root"/usr/share/applications/qublo.desktop
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  local page pages=()
  for page in man6/qublo.6 man6/qublo-server.6 man1/qublo-levelcheck.1; do
    mkdir -p "$work/man/$(dirname "$page")"
    gzip -dc "$root/usr/share/man/$page.gz" >"$work/man/$page"
    pages+=("$work/man/$page")
  done
  # Style notes left out: they include cross references to pages not in this system's manual.
  mandoc -T lint -W warning "${pages[@]}"
  test -s "$root"/usr/share/doc/qublo-server/README.Debian
  local unit="$root/lib/systemd/system/qublo-server.service"
  grep -qx 'ExecStart=/usr/games/qublo-server --config /etc/qublo-server.conf' "$unit"
  grep -qx 'multi-game = yes' "$root/etc/qublo-server.conf"
  grep -qx '#levels = /usr/share/games/qublo-server/Data/Levels/race/' "$root/etc/qublo-server.conf"
  if command -v systemd-analyze >/dev/null; then
    # Verified against this system's units, with the program where the install put it.
    mkdir -p "$work/unit"
    sed "s|^ExecStart=/usr/|ExecStart=$root/usr/|" "$unit" >"$work/unit/qublo-server.service"
    # A setting it cannot parse is only a note on stderr: any note fails the check.
    local notes
    notes="$(systemd-analyze verify --man=no "$work/unit/qublo-server.service" 2>&1)"
    if [ -n "$notes" ]; then
      echo "$notes" >&2
      exit 1
    fi
  else
    echo "check-packaging: no systemd-analyze here, service file not verified"
  fi
  echo "check-packaging: desktop entry, metainfo, man pages and service are valid"
}

check_debs() {
  # Warnings are errors here: the fortified headers warn where the normal build does not.
  bash "$(dirname "$0")/build-debs.sh" "$build/debian-packages" "$work" -- -DQUBLO_WERROR=ON >/dev/null
  local game server
  game="$(ls "$work"/qublo_*.deb)"
  server="$(ls "$work"/qublo-server_*.deb)"
  local depends
  depends="$(dpkg-deb -f "$server" Depends)"
  echo "qublo-server depends on: $depends"
  if grep -Eiq 'libgl|libglu|glut|libx|mesa|libsdl-image' <<<"$depends"; then
    echo "check-packaging: the server package needs a graphics library" >&2
    exit 1
  fi
  dpkg-deb -c "$server" >"$work/server.list"
  dpkg-deb -c "$game" >"$work/game.list"
  grep -q '/usr/share/games/qublo-server/Data/Levels/race/race1.txt$' "$work/server.list"
  grep -q '/lib/systemd/system/qublo-server.service$' "$work/server.list"
  grep -q ' \./etc/qublo-server\.conf$' "$work/server.list"
  dpkg-deb -I "$server" conffiles | grep -qx '/etc/qublo-server.conf'
  grep -q '/usr/games/qublo$' "$work/game.list"
  echo "qublo depends on: $(dpkg-deb -f "$game" Depends)"
  lintian -EvIL +pedantic --fail-on error,warning "$game" "$server" >"$work/lintian.txt" ||
    { cat "$work/lintian.txt"; exit 1; }
  grep -v '^N:' "$work/lintian.txt" || true
  if grep -q ' hardening-' "$work/lintian.txt"; then
    echo "check-packaging: a program is built without a hardening feature" >&2
    exit 1
  fi
  check_server_scripts "$server"
  echo "check-packaging: both packages built hardened, lintian passed, purge leaves no link"
}

# The server's maintainer scripts, run as dpkg runs them for dpkg --root: everything they
# touch lies below DPKG_ROOT, and they leave the running system's systemd alone.
check_server_scripts() {
  local root="$work/sroot" scripts="$work/scripts"
  local unit=qublo-server.service
  local wants="$root/etc/systemd/system/multi-user.target.wants"
  dpkg-deb -x "$1" "$root"
  dpkg-deb -e "$1" "$scripts"
  run() {
    DPKG_ROOT="$root" DPKG_MAINTSCRIPT_PACKAGE=qublo-server DPKG_MAINTSCRIPT_NAME="$1" \
      "$scripts/$1" "${@:2}"
  }
  # Only systemd's and the helper's files: the package's own, conffiles too, are dpkg's to remove.
  left() { find "$root/etc/systemd" "$root/var/lib/systemd" \( -type f -o -type l \) 2>/dev/null; }

  run postinst configure
  if [ -n "$(find "$root/etc/systemd" -type l 2>/dev/null)" ]; then
    echo "check-packaging: the installation enabled the service" >&2
    exit 1
  fi
  # The operator opts in: the link that systemctl enable makes from the unit's WantedBy.
  mkdir -p "$wants"
  ln -s /lib/systemd/system/$unit "$wants/$unit"
  # An upgrade keeps it enabled; a removal keeps it too, until the purge.
  run prerm upgrade 2.0.0
  run postinst configure 2.0.0
  run prerm remove
  run postrm remove
  if [ ! -L "$wants/$unit" ]; then
    echo "check-packaging: an upgrade or a removal dropped the operator's link" >&2
    exit 1
  fi
  run postrm purge
  if [ -n "$(left)" ]; then
    echo "check-packaging: the purge left these behind:" >&2
    left >&2
    exit 1
  fi
}

case "$mode" in
  files) check_files ;;
  debs) check_debs ;;
  *) echo "usage: $0 files|debs BUILD_DIR" >&2; exit 2 ;;
esac
