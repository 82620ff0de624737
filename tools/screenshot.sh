#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Takes the README's screenshot from the real program: starts it under a
# private Xvfb, lets four computer players play for a while and captures the
# main window.   Usage: tools/screenshot.sh [out.png] [seconds of play] [scale]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(readlink -f "${1:-docs/screenshot.png}")
seconds=${2:-25}
scale=${3:-1}
game=build/game
[ -x "$game/brisko-qorva" ] || { echo "build the game first (./play.sh or tools/build.sh)"; exit 1; }

source tools/private_display.sh
make_private_work
start_private_display "$work" "$((1280 * scale))x$((960 * scale))"
export SDL_AUDIODRIVER=dummy QT_SCALE_FACTOR="$scale"

(cd "$game" && exec ./brisko-qorva) &
game_pid=$!

dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --name '^Game Choose\.\.\.$' 2>/dev/null | head -n1) && [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || { echo "the new-game dialog did not appear"; exit 1; }
sleep 0.5
# Tab order: the four check boxes, the four names, the four seat boxes, OK.
xdotool windowfocus --sync "$dialog"
xdotool key --delay 60 Tab Tab space Tab space Tab Tab Tab Tab Tab Down Tab Tab Tab Tab space
sleep "$seconds"

main=$(xdotool search --name '^Brisko Qorva v1\.0$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out"
