#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What other distributions get: `cmake --install <build> --prefix <dir>` into
# a throw-away prefix gives the games layout (launcher, program, link to the
# pictures, data, manual page, desktop entry naming the launcher), and the
# installed command, started from another folder, finds its pictures and
# sounds and paints its main window; the server, its unit naming the
# prefix's paths.   Usage: check_install.sh <build-dir>
set -u
started=$SECONDS
build=$(readlink -f "$1")
work=$(mktemp -d)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL after $((SECONDS - started)) s: $*"
  [ -s "$work/stderr" ] && { echo "--- the game's standard error:"; cat "$work/stderr"; }
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install"; }

for file in games/brisko-qorva lib/games/brisko-qorva/brisko-qorva \
            share/games/brisko-qorva/Image/dice0.bmp share/games/brisko-qorva/Sound/music.mid \
            share/man/man6/brisko-qorva.6 share/icons/hicolor/48x48/apps/brisko-qorva.png \
            share/metainfo/io.github.brisko_qorva.brisko_qorva.metainfo.xml; do
  [ -f "$prefix/$file" ] || fail "the install lacks $file"
done
[ "$(readlink "$prefix/lib/games/brisko-qorva/Image")" = ../../../share/games/brisko-qorva/Image ] \
  || fail "lib/games/brisko-qorva/Image is not a relative link to the data: $(ls -l "$prefix/lib/games/brisko-qorva")"
desktop="$prefix/share/applications/io.github.brisko_qorva.brisko_qorva.desktop"
grep -qxF "Exec=$prefix/games/brisko-qorva" "$desktop" || fail "desktop entry: $(grep Exec= "$desktop")"

# The server (in a build with network play) beside the command; its unit
# names the server and its options file where this prefix put them.
if [ -x "$build/server/brisko-qorva-server" ]; then
  for file in games/brisko-qorva-server share/man/man6/brisko-qorva-server.6 etc/default/brisko-qorva-server \
              lib/systemd/system/brisko-qorva-server.service; do
    [ -f "$prefix/$file" ] || fail "the install lacks $file"
  done
  unit="$prefix/lib/systemd/system/brisko-qorva-server.service"
  grep -q "^ExecStart=$prefix/games/brisko-qorva-server " "$unit" || fail "the unit's command: $(grep ExecStart= "$unit")"
  grep -qx "EnvironmentFile=-$prefix/etc/default/brisko-qorva-server" "$unit" \
    || fail "the unit's options file: $(grep EnvironmentFile= "$unit")"
fi

# The offscreen platform is enough: the diagnostic first-paint line comes only
# after every picture and sound has loaded, and a missing one stops the start
# with its message on standard error instead.
mkdir -m 700 "$work/runtime"
(cd / && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
   QT_LOGGING_RULES="brisko.*.info=true" exec "$prefix/games/brisko-qorva" 2>"$work/stderr") &
game_pid=$!
deadline=$((SECONDS + 30))
until grep -q "brisko.timing: first-paint" "$work/stderr"; do
  kill -0 "$game_pid" 2>/dev/null || fail "the installed game ended before painting its window"
  [ "$SECONDS" -lt "$deadline" ] || fail "the installed game painted nothing within 30 s"
  sleep 0.05
done
echo "installed layout checked ($((SECONDS - started)) s)"
