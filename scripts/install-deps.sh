#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs every Debian package that building, testing and playing need.
# Idempotent: packages already present are left alone. Runs as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-net1.2-dev libsdl-mixer1.2-dev
  libgl-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri
  libtinyobjloader-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth xdotool imagemagick libx11-dev
  python3 python3-pil python3-numpy fonts-dejavu-core
  desktop-file-utils appstream mandoc lintian dpkg-dev file
  reuse
  gettext
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are already installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
