#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program on Wayland: Weston's headless back end and Qt's Wayland
# platform. There is no input device, so the dialogs are driven through
# AT-SPI (a private D-Bus session with its own accessibility bus), and the one
# step AT-SPI cannot do, picking an item in an open seat box, is a touch
# through Qt's TUIO plugin (see atspi_drive.py):
#   wayland.sh <path of brisko-qorva> [screenshot.png]
# The window and the new-game dialog appear, four computer seats play to a
# win, the congratulation and then the dialog come, and Exit ends the program
# with exit code 0. With a second argument, Weston's screenshot of the board
# before the game is kept there.
set -u
program=$1
screenshot=${2:-}

# Qt's TUIO plugin (below) takes touches from any address. The whole test
# runs in a network namespace of its own, with only a loopback, so nothing
# outside it can reach the plugin; Wayland and D-Bus use socket files, which
# a network namespace does not hide.
if [ -z "${BRISKO_OWN_NETWORK:-}" ]; then
  export BRISKO_OWN_NETWORK=1
  for isolate in "unshare --net" "unshare --user --map-root-user --net"; do
    if $isolate true 2>/dev/null; then
      exec $isolate bash -c 'ip link set lo up || { echo "FAIL: wayland: no loopback"; exit 1; }
        exec bash "$0" "$@"' "$0" "$@"
    fi
  done
  echo "FAIL: wayland: unshare cannot make a network namespace for the test"
  exit 1
fi

source "$(dirname "$0")/session_lib.sh"
session_init wayland
need weston dbus-daemon /usr/bin/python3 /usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# Everything private: runtime folder (the Wayland socket, the accessibility
# bus), home (the accessibility bus falls back to ~/.cache), session bus.
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset DISPLAY
socket="brisko-$$"
log_files+=("$work/weston.log" "$work/dbus.log" "$work/atspi.log")

weston --backend=headless-backend.so --socket="$socket" --use-pixman --debug --idle-time=0 \
  --width=1024 --height=768 >"$work/weston.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 15))
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "weston did not start"
  sleep 0.02
done
export WAYLAND_DISPLAY="$socket"

dbus-daemon --session --address="unix:path=$work/bus" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
deadline=$((SECONDS + 15))
until [ -S "$work/bus" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "dbus-daemon did not start"
  sleep 0.02
done
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

drive() { /usr/bin/python3 "$(dirname "$0")/atspi_drive.py" "$@" || fail "AT-SPI: $*"; }

# The first two only stand in for the seat Weston's headless back end lacks:
# - Qt's Wayland input method asks the seat for its text input and crashes
#   when there is none (QWaylandInputDevice::textInput, reached from
#   QComboBox::showPopup); the compose input method reads keys only.
# - Qt's TUIO plugin is the touch screen: it takes touches as UDP datagrams,
#   delivered without focus since no window is ever active. The network is
#   the test's own, so TUIO's usual port is free.
# - The game draws into shared memory; without a GPU, Qt's EGL buffers only
#   load Mesa's software driver, which Mesa unloads again with an allocation
#   still held in its globals, and LeakSanitizer then reports it as a leak
#   of an unknown module. No client buffer integration: no EGL at all.
touch_port=3333
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_IM_MODULE=compose \
  QT_QPA_GENERIC_PLUGINS="tuiotouch:udp=$touch_port" QT_TUIOTOUCH_DELIVER_WITHOUT_FOCUS=1
start_program "$program"
drive wait-window "Brisko Qorva v1.0"
drive wait-window "Game Choose..."
grep -q 'first-paint' "$work/stderr" || wait_log 'first-paint' 0 10 || fail "the main window was never painted"

if [ -n "$screenshot" ]; then
  # weston-screenshooter writes wayland-screenshot-<time>.png into its
  # working folder.
  (cd "$work" && weston-screenshooter) >"$work/screenshooter.log" 2>&1 || fail "no screenshot"
  cp "$(ls "$work"/wayland-screenshot-*.png | head -1)" "$screenshot"
fi

grep -q 'Failed to bind TUIO socket' "$work/stderr" && fail "Qt's TUIO plugin could not take UDP port $touch_port"
drive four-computers "$touch_port"
wait_log 'new-game Red=CPU Blue=CPU Green=CPU Yellow=CPU' 0 10 || fail "no four-computer game started"
game_start=$SECONDS
wait_log 'brisko.game: win ' 0 300 || fail "no win within 300 s"
game="the game $((SECONDS - game_start)) s, $(log_count 'roll-start') rolls"
grep 'brisko.game: win ' "$work/stderr" | grep -q 'home=4 track=0 yard=0 shown=4' ||
  fail "the winner's pieces are not all home: $(grep 'brisko.game: win ' "$work/stderr")"
drive wait-window "Brisko Qorva" 10
drive press "Brisko Qorva" "OK"
drive wait-window "Game Choose..." 10
drive press "Game Choose..." "Exit"
wait_exit 30
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "PASS: wayland ($(elapsed); $game)"
