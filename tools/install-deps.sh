#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when
# they are missing. Safe to run again: it installs nothing that is present.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libsdl2-mixer-dev timgm6mb-soundfont fonts-wine
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool python3
  desktop-file-utils appstream dpkg-dev fonts-urw-base35
  clang libclang-rt-14-dev
  openbox x11-utils wmctrl pulseaudio pulseaudio-utils python3-numpy
  weston qt6-wayland dbus at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
