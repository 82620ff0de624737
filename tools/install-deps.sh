#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian packages that building, playing and testing need, when
# they are missing. Safe to run again: it installs nothing that is present.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libsdl2-mixer-dev timgm6mb-soundfont fonts-wine libsecret-1-dev
  qt6-tools-dev qt6-l10n-tools
  qt6-websockets-dev qt6-httpserver-dev libssl-dev openssl python3-websockets systemd
  libgtest-dev libbenchmark-dev
  qt6-websockets-dev libssl-dev python3-websockets
  xvfb xauth x11-utils imagemagick xdotool python3
  desktop-file-utils appstream dpkg-dev fonts-urw-base35
  clang libclang-rt-14-dev
  build-essential debhelper lintian reuse
  dbus at-spi2-core python3-pyatspi python3-gi openbox
  wmctrl pulseaudio pulseaudio-utils python3-numpy weston qt6-wayland qt6-qpa-plugins iproute2
  python3-websockets openssl
  emscripten
  node-typescript esbuild node-hash.js node-inherits fluidsynth lame optipng webp
)
# Installed without the packages they only recommend (speech synthesis, a
# whole desktop's worth): the tests read Orca's log with speech off, and run
# the keyring's daemon alone in their own desktop session.
lean_packages=(orca gnome-keyring)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_lean=()
for p in "${lean_packages[@]}"; do
  installed "$p" || missing_lean+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]} ${missing_lean[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq "${missing[@]}"
[ ${#missing_lean[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
