# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the scripts that run the real program on a display of its own.
#
# make_private_work
#   makes the work folder $work and, at exit, ends the program ($game_pid,
#   when set) and the display ($xvfb_pid), and removes the folder.
#
# start_private_display <folder> <width>x<height>
#   starts Xvfb, which picks a free display number and tells it on fd 3; sets
#   xvfb_pid and exports DISPLAY and XDG_RUNTIME_DIR (a private folder inside
#   <folder>). When Xvfb does not start it says why on standard error and
#   returns 1.
make_private_work() {
  work=$(mktemp -d)
  xvfb_pid=""
  game_pid=""
  trap end_private_work EXIT
}

end_private_work() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

start_private_display() {
  local folder=$1 size=$2
  # -noreset: by default Xvfb resets itself whenever its last client leaves,
  # and refuses a client that connects during the reset. Tests connect and
  # disconnect all the time (every xdotool call), so without it a start of
  # the program can fail with "could not connect to display".
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$folder/display" ]; then
    echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$folder/display")"
  export XDG_RUNTIME_DIR="$folder/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# describe_private_display <folder>
#   for a failing test: the Xvfb log and every named window on the display,
#   with its size and place ("0x400007 "Brisko Qorva v1.0": ... 640x499+0+0").
describe_private_display() {
  echo "--- Xvfb log"
  cat "$1/xvfb.log"
  echo "--- named windows on display $DISPLAY"
  xwininfo -root -tree 2>&1 | grep -e '^ *0x[0-9a-f]* "' -e 'xwininfo:'
}
