#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program as a screen reader meets it: a private X display with
# openbox, a private D-Bus session with the accessibility bus and registry,
# Qt's bridge switched on, and a Python client of the accessibility bus that
# reads the window and plays with keys sent through the X server.
#   run_accessibility.sh <case> <path of brisko-qorva>
# Cases:
#   keyboard-game  two persons play a whole game by keys alone; the board is
#                  read from the accessibility tree at every roll and compared
#                  with the program's position line and with the screen
#   orca           the Orca screen reader (speech off, its debug log read)
#                  on the same bus: what it says over the board and for a roll
set -u

case_name=$1
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
game_dir=$(dirname "$program")
started=$(date +%s%N)

for tool in Xvfb xdotool openbox dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is not installed"; exit 1; }
if [ "$case_name" = orca ]; then
  command -v orca >/dev/null || { echo "FAIL: orca is not installed"; exit 1; }
fi

work=$(mktemp -d)
pids=()

# Every process started here, and whatever they started in turn (the bus
# launcher starts the accessibility bus, which starts the registry), ended by
# its id.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
cleanup() {
  local pid all=()
  for pid in "${pids[@]}"; do
    all+=($(descendants "$pid") "$pid")
  done
  [ ${#all[@]} -gt 0 ] && kill "${all[@]}" 2>/dev/null
  for pid in "${all[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && cp -r "$work" "$KEEP_WORK"
  rm -rf "$work"
}
trap cleanup EXIT

elapsed() {
  local ms=$((($(date +%s%N) - started) / 1000000))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

report() {
  echo "---- elapsed: $(elapsed) s"
  for f in game.stderr driver.log xvfb.log openbox.log dbus.log atspi.log; do
    [ -s "$work/$f" ] && { echo "---- $f"; tail -n 60 "$work/$f"; }
  done
  [ -s "$work/orca.log" ] && { echo "---- orca.log (speech)"; grep -a "SPEECH OUTPUT" "$work/orca.log" | tail -n 40; }
  echo "---- windows on the display"
  xdotool search --name . getwindowname %@ 2>/dev/null | sort | uniq -c
}
fail() {
  echo "FAIL: $*"
  report
  exit 1
}

# Polls for a condition every 20 ms until a deadline in seconds.
wait_for() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.02
  done
}

source "$here/../../tools/private_display.sh"
start_private_display "$work" 1024x768 || fail "no display"
pids+=("$xvfb_pid")

# A window manager gives the windows the keyboard focus the way a desktop
# does, so keys sent through the X server reach the active window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || fail "openbox did not start"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus" || fail "the D-Bus session did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
bus_ready() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_for 10 bus_ready || fail "the accessibility bus did not start"
# The switch a screen reader turns on; Qt's bridge is forced on as well.
dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
export SDL_AUDIODRIVER=dummy
export QT_LOGGING_RULES="brisko.*.info=true"
unset QT_QPA_PLATFORM

if [ "$case_name" = orca ]; then
  mkdir -p "$work/orca-prefs"
  # Orca writes its debug log through a block buffer; line by line, the test
  # reads each phrase as soon as it is spoken.
  cat >"$work/orca-prefs/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
  orca --disable speech --user-prefs "$work/orca-prefs" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
  pids+=($!)
  orca_ready() { grep -aq "ORCA: Startup complete" "$work/orca.log" 2>/dev/null; }
  wait_for 30 orca_ready || fail "Orca did not start"
fi

# The client listens before the program starts: Qt's bridge sends only the
# events someone has asked for, and learns of a listener that registers while
# it starts up only by a signal it may not yet be connected to.
/usr/bin/python3 "$here/accessibility_driver.py" "$case_name" "$work" >"$work/driver.log" 2>&1 &
driver_pid=$!
pids+=("$driver_pid")
wait_for 20 test -e "$work/listening" || fail "the accessibility client did not start"

(cd "$game_dir" && exec "$program" 2>"$work/game.stderr") &
game_pid=$!
pids+=("$game_pid")

wait "$driver_pid"
status=$?
if [ $status -ne 0 ]; then
  fail "the accessibility client failed (exit $status)"
fi
kill -0 "$game_pid" 2>/dev/null || fail "the program ended by itself"
tail -n 5 "$work/driver.log"
echo "PASS: $case_name in $(elapsed) s"
