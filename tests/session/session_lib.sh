# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the desktop-session tests. One private folder ($work) holds
# every server's log, runtime folder and socket; cleanup ends what was
# started, in reverse order, and fail prints what a reader needs: the
# program's standard error, the server logs, the windows on the display and
# the time since the start, and where the program waits when gdb is at hand.
# With KEEP_SESSION_FILES set, $work stays (its path goes to stderr at exit)
# and a failure adds a screenshot, failure.png.
#
#   session_init <name>            makes $work, installs the EXIT trap
#   start_x_session <WxH>          private Xvfb plus openbox
#   start_pulse                    private PulseAudio with one null sink "out"
#   start_program <program> [env...]  runs a copy of the program from its
#                                  folder, diagnostics on, stderr to $work
#   open_program                   start_program "$program", then sets $main
#                                  and $dialog to the main window and the
#                                  new-game dialog
#   wait_window <title> [secs]     polls for a visible window, prints its id
#   wait_gone <id> [secs]          polls until the window is gone
#   wait_exit [secs]               waits for the program, sets exit_code
#   wait_log <regex> [secs]        polls the program's stderr for a line
#   fail <text...>                 prints diagnostics and exits 1

session_started=$(date +%s%N)
work=""
pids=()        # servers, ended in reverse order
game_pid=""
exit_code=""
log_files=()   # printed by fail

session_init() {
  test_name=$1
  work=$(mktemp -d "/tmp/brisko-session.XXXXXX")
  trap session_cleanup EXIT
}

session_cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
  done
  wait 2>/dev/null
  if [ -n "${KEEP_SESSION_FILES:-}" ]; then
    [ -n "$work" ] && echo "session files kept in $work" >&2
  else
    [ -n "$work" ] && rm -rf "$work"
  fi
}

elapsed() { echo "$(( ($(date +%s%N) - session_started) / 1000000 )) ms"; }

fail() {
  echo "FAIL: $test_name: $*"
  echo "--- elapsed: $(elapsed)"
  if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
    echo "--- windows on $DISPLAY:"
    xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
      echo "  $id [$(xdotool getwindowname "$id" 2>/dev/null)]"
    done
    [ -n "${KEEP_SESSION_FILES:-}" ] && command -v import >/dev/null &&
      import -window root "$work/failure.png" 2>/dev/null
  fi
  # How a program that is gone ended (128 + n: killed by signal n), or where
  # one that stopped moving waits, if a debugger is at hand.
  if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid" 2>/dev/null
    echo "--- the program has ended, exit status $?"
  elif [ -n "$game_pid" ] && command -v gdb >/dev/null; then
    echo "--- the program's threads:"
    timeout 60 gdb -p "$game_pid" -batch -nx -ex "thread apply all bt 25" 2>/dev/null |
      grep -E '^(Thread|#)' | head -n 200
  fi
  [ -f "$work/stderr" ] && { echo "--- program's standard error:"; tail -n 80 "$work/stderr"; }
  local f
  for f in "${log_files[@]}"; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):"; tail -n 40 "$f"; }
  done
  exit 1
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh)"
  done
}

# Xvfb (with -noreset, from tools/private_display.sh) and openbox with its
# stock configuration, ready once it has claimed the root window.
start_x_session() {
  need Xvfb xdotool openbox xprop
  source "$(dirname "${BASH_SOURCE[0]}")/../../tools/private_display.sh"
  start_private_display "$work" "$1" || fail "no display"
  pids+=("$xvfb_pid")
  log_files+=("$work/xvfb.log" "$work/openbox.log")
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
  pids+=($!)
  local deadline=$((SECONDS + 15))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start"
    sleep 0.02
  done
}

# PulseAudio on a runtime folder of our own, without the machine's
# configuration: the native protocol and one null sink, nothing else.
start_pulse() {
  need pulseaudio pactl parec
  export PULSE_RUNTIME_PATH="$work/pulse"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  mkdir -p "$PULSE_RUNTIME_PATH" "$work/pulse-home"
  log_files+=("$work/pulse.log")
  HOME="$work/pulse-home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --system=no --log-target=stderr \
    --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
    --load="module-null-sink sink_name=out rate=44100" \
    --load="module-always-sink" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  pids+=("$pulse_pid")
  local deadline=$((SECONDS + 15))
  until pactl info >/dev/null 2>&1; do
    kill -0 "$pulse_pid" 2>/dev/null || fail "pulseaudio ended at start"
    [ "$SECONDS" -lt "$deadline" ] || fail "pulseaudio did not start"
    sleep 0.02
  done
  pactl set-default-sink out >/dev/null
}

# A copy of the program's folder, so a test never touches the build.
start_program() {
  local program=$1
  shift
  if [ ! -d "$work/game" ]; then
    cp -r "$(dirname "$program")" "$work/game"
  fi
  (cd "$work/game" && exec env QT_LOGGING_RULES="brisko.*.info=true" "$@" \
    "$work/game/$(basename "$program")" 2>>"$work/stderr") &
  game_pid=$!
}

main=""
dialog=""
open_program() {
  start_program "$program"
  main=$(wait_window "Brisko Qorva v1.0") || fail "the main window did not appear"
  dialog=$(wait_window "Game Choose...") || fail "the new-game dialog did not open"
}

wait_window() {
  local deadline=$((SECONDS + ${2:-20})) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.02
  done
  return 1
}

wait_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.02
  done
  return 1
}

wait_exit() {
  local deadline=$((SECONDS + ${1:-20}))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program is still running"
    sleep 0.02
  done
  wait "$game_pid"
  exit_code=$?
  game_pid=""
}

# Number of lines matching a regex in the program's stderr so far; 0 while
# there is no stderr file, never an empty word that would end wait_log's
# loop as if the line had come.
log_count() {
  local n
  n=$(grep -c -E "$1" "$work/stderr" 2>/dev/null)
  echo "${n:-0}"
}

# Waits until the program's stderr has more than $2 lines matching $1.
wait_log() {
  local deadline=$((SECONDS + ${3:-20}))
  while [ "$(log_count "$1")" -le "${2:-0}" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.02
  done
}

# The new-game dialog's OK, with whatever the dialog holds.
press_dialog_ok() { xdotool mousemove --window "$1" 109 175 click 1; }
