#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What only the tests need beyond tools/install-deps.sh: Debian's Chromium,
# Firefox ESR and NSS tools for the browser tests, Node.js's package manager, and the
# test drivers from npm exactly as tests/browser/package-lock.json records
# them. Safe to run again: it installs nothing that is present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(chromium firefox-esr libnss3-tools)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi

# npm ci starts from nothing each time; skip it when the lock file has not
# changed since the last install.
lock=tests/browser/package-lock.json
stamp=tests/browser/node_modules/.installed-from
if [ ! -f "$stamp" ] || ! cmp -s "$lock" "$stamp"; then
  (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
  cp "$lock" "$stamp"
fi
