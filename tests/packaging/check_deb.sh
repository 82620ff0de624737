#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package from a finished build tree, checks its contents
# and dependencies, unpacks it into a throw-away root and validates and starts
# what it installed.   Usage: check_deb.sh <build-dir>
set -euo pipefail
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
fail() { echo "FAIL: $*"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsdl2-mixer-2.0-0 timgm6mb-soundfont fonts-wine; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = brisko-qorva ] || fail "package name"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/brisko-qorva ./usr/lib/brisko-qorva/brisko-qorva \
            ./usr/lib/brisko-qorva/Image/Red.bmp ./usr/lib/brisko-qorva/Image/dice6.bmp \
            ./usr/lib/brisko-qorva/Sound/hit.WAV ./usr/lib/brisko-qorva/Sound/music.mid \
            ./usr/share/applications/io.github.brisko_qorva.BriskoQorva.desktop \
            ./usr/share/metainfo/io.github.brisko_qorva.BriskoQorva.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/brisko-qorva.png \
            ./usr/share/icons/hicolor/256x256/apps/brisko-qorva.png; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done

root="$work/root"
dpkg -x "$deb" "$root"
desktop="$root/usr/share/applications/io.github.brisko_qorva.BriskoQorva.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Path=/usr/lib/brisko-qorva' "$desktop" || fail "desktop entry Path: $(grep Path= "$desktop")"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.brisko_qorva.BriskoQorva.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate"

# The installed command starts the game from its program folder, wherever it
# is called from: after two seconds it still runs and has reported nothing.
mkdir -m 700 "$work/runtime"
(cd / && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
   exec "$root/usr/bin/brisko-qorva" 2>"$work/game.err") &
game=$!
sleep 2
kill -0 "$game" 2>/dev/null || fail "the installed game did not keep running: $(cat "$work/game.err")"
kill "$game"; wait "$game" 2>/dev/null || true
[ ! -s "$work/game.err" ] || fail "the installed game reported: $(cat "$work/game.err")"

echo "package $(basename "$deb") checked"
