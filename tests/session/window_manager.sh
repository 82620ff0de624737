#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under openbox, for what only a window manager makes real:
#   window_manager.sh <case> <path of brisko-qorva>
#   close-first-dialog   the first new-game dialog closed by its title-bar
#                        button, then (a second start) by Alt+F4: exit code 0
#   close-later-dialog   the same after a game has started closes only the
#                        dialog, and the game goes on
#   mnemonics            Alt+R rolls and Alt+X ends the program once the
#                        main window is active
#   modal                Options and About stay above the main window, and a
#                        click on the board while one is open changes nothing
#   fixed-size           dragging the main window's border does not resize
#                        it; its client area stays 640 x 480
set -u
case_name=$1
program=$2

source "$(dirname "$0")/session_lib.sh"
session_init "wm.$case_name"
start_x_session 1024x768
need wmctrl
export SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM

# Frame extents left right top bottom that openbox gives a window.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}

# Sets X Y WIDTH HEIGHT: the client area on the screen. xdotool's own
# geometry adds the frame once more under a reparenting window manager.
client_geometry() {
  local info
  info=$(xwininfo -id "$1") || fail "window $1 is gone"
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# A click on the close button at the right end of the window's title bar
# (openbox's stock title layout NLIMC ends with C).
click_close_button() {
  local id=$1 left right top bottom
  read -r left right top bottom <<<"$(frame_extents "$id")"
  [ -n "$top" ] && [ "$top" -gt 4 ] || fail "window $id has no title bar (extents: $left $right $top $bottom)"
  client_geometry "$id"
  local x=$((X + WIDTH + right - top / 2 - 1)) y=$((Y - top / 2))
  xdotool mousemove "$x" "$y" click 1
}

# The first roll of a game whose two seats are both the computer's: Red's
# seat box is the ninth stop of the dialog's tab order, Down picks CPU.
start_computer_game() {
  xdotool windowactivate --sync "$dialog"
  xdotool mousemove --window "$dialog" 80 59 click 1        # focus Player 1's box
  xdotool mousemove --window "$dialog" 80 59 click 1        # ...and leave it ticked
  xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Down
  local rolls
  rolls=$(log_count 'roll-start')
  press_dialog_ok "$dialog"
  wait_gone "$dialog" || fail "OK did not close the dialog"
  grep -q 'new-game Red=CPU Blue=CPU Green=- Yellow=-' "$work/stderr" ||
    fail "the game did not start with two computer seats"
  wait_log 'roll-start' "$rolls" || fail "the first roll did not start"
}

# Waits until the game rests for a person's roll (wait for=roll with a
# person's seat), starting new games while it rests for a move. Sets
# person_colour.
person_colour=""
wait_person_roll() {
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    local seen
    seen=$(log_count 'brisko.game: wait ')
    wait_log 'brisko.game: wait ' "$seen" 30 || fail "the game never came to rest"
    local line
    line=$(grep 'brisko.game: wait ' "$work/stderr" | tail -1)
    if [[ $line =~ wait\ for=roll\ colour=([A-Za-z]+)\ seat=Human ]]; then
      person_colour=${BASH_REMATCH[1]}
      return 0
    fi
    # A move is owed (a person rolled a six): a new game instead.
    xdotool windowactivate --sync "$main" key alt+n
    dialog=$(wait_window "Game Choose...") || fail "New Game did not open the dialog"
    press_dialog_ok "$dialog"
    wait_gone "$dialog" || fail "OK did not close the dialog"
  done
  fail "no roll by a person was awaited in ten games"
}

# The window ids in openbox's stacking order, bottom first, in decimal.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' '\n' |
    while read -r hex; do [ -n "$hex" ] && echo $((hex)); done
}

# Fails unless window $1 is stacked above window $2.
expect_above() {
  local order
  order=$(stacking | tr '\n' ' ')
  local upper lower
  upper=$(stacking | grep -n -x "$1" | cut -d: -f1)
  lower=$(stacking | grep -n -x "$2" | cut -d: -f1)
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ] ||
    fail "$3: window $1 is not above $2 (stacking, bottom first: $order)"
}

expect_exit_0() {
  wait_exit 30
  [ "$exit_code" = 0 ] || fail "exit code $exit_code after $1"
}

case "$case_name" in
  close-first-dialog)
    open_program
    click_close_button "$dialog"
    expect_exit_0 "the first dialog's close button"
    : >"$work/stderr"
    open_program
    xdotool windowactivate --sync "$dialog" key alt+F4
    expect_exit_0 "Alt+F4 on the first dialog"
    ;;
  close-later-dialog)
    open_program
    start_computer_game
    for how in button alt+F4; do
      xdotool windowactivate --sync "$main" key alt+n
      dialog=$(wait_window "Game Choose...") || fail "New Game did not open the dialog"
      if [ "$how" = button ]; then
        click_close_button "$dialog"
      else
        xdotool windowactivate --sync "$dialog" key alt+F4
      fi
      wait_gone "$dialog" || fail "closing the dialog by $how left it open"
      kill -0 "$game_pid" 2>/dev/null || fail "closing the dialog by $how ended the program"
      wait_window "Brisko Qorva v1.0" 2 >/dev/null || fail "the main window went with the dialog ($how)"
      # The game goes on: the two computer seats keep rolling (or have won).
      rolls=$(log_count 'roll-start|brisko.game: win ')
      wait_log 'roll-start|brisko.game: win ' "$rolls" 15 || fail "the game stopped after closing the dialog by $how"
      [ "$(log_count 'new-game')" = 1 ] || fail "closing the dialog by $how started a new game"
    done
    xdotool windowactivate --sync "$main" key alt+x
    expect_exit_0 "Exit"
    ;;
  mnemonics)
    open_program
    press_dialog_ok "$dialog"   # Red a person, Blue the computer
    wait_gone "$dialog" || fail "OK did not close the dialog"
    wait_person_roll
    rolls=$(log_count "roll-start colour=$person_colour")
    xdotool windowactivate --sync "$main"
    [ "$(xdotool getactivewindow)" = "$main" ] || fail "the main window is not active"
    xdotool key alt+r
    wait_log "roll-start colour=$person_colour" "$rolls" 10 || fail "Alt+R did not roll"
    xdotool windowactivate --sync "$main" key alt+x
    expect_exit_0 "Alt+X"
    ;;
  modal)
    open_program
    press_dialog_ok "$dialog"
    wait_gone "$dialog" || fail "OK did not close the dialog"
    wait_person_roll
    eval "$(xdotool getwindowgeometry --shell "$main")"
    menu=$((HEIGHT - 480))
    for which in Options About; do
      if [ "$which" = Options ]; then
        xdotool windowactivate --sync "$main" key alt+o
        box=$(wait_window "Options...") || fail "Options did not open"
      else
        xdotool windowactivate --sync "$main" key alt+a
        box=$(wait_window "About...") || fail "About did not open"
      fi
      xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "$which does not ask to stay on top"
      expect_above "$box" "$main" "$which when it opened"
      rolls=$(log_count 'roll-start')
      # The roll button (SpeedButton1 at 492,198, 136 x 28), then a drag
      # from Red's yard to its first square.
      xdotool mousemove --window "$main" 560 $((212 + menu)) click 1
      xdotool mousemove --window "$main" 36 $((441 + menu)) mousedown 1 \
        mousemove --window "$main" 200 $((441 + menu)) mousemove --window "$main" 196 $((420 + menu)) mouseup 1
      # Nothing may follow the clicks: a roll would start within 80 ms.
      sleep 1
      [ "$(log_count 'roll-start')" = "$rolls" ] || fail "a click on the board rolled while $which was open"
      wait_window "$([ "$which" = Options ] && echo 'Options\.\.\.' || echo 'About\.\.\.')" 1 >/dev/null ||
        fail "$which closed after a click on the board"
      expect_above "$box" "$main" "$which after a click on the main window"
      if [ "$which" = Options ]; then
        xdotool mousemove --window "$box" 182 28 click 1   # Cancel
      else
        xdotool mousemove --window "$box" 109 156 click 1  # OK
      fi
      wait_gone "$box" || fail "$which did not close"
    done
    # With both closed, the same click rolls: it was the dialog that held it.
    rolls=$(log_count 'roll-start')
    xdotool mousemove --window "$main" 560 $((212 + menu)) click 1
    wait_log 'roll-start' "$rolls" 10 || fail "the roll button did not roll with no dialog open"
    xdotool windowactivate --sync "$main" key alt+x
    expect_exit_0 "Exit"
    ;;
  fixed-size)
    open_program
    press_dialog_ok "$dialog"
    wait_gone "$dialog" || fail "OK did not close the dialog"
    client_geometry "$main"
    before="${WIDTH}x${HEIGHT}"
    [ "$WIDTH" = 640 ] || fail "the main window is $before wide, not 640"
    hints=$(xprop -id "$main" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    [ "$min" = "$before" ] && [ "$max" = "$before" ] ||
      fail "size hints min $min max $max for a window of $before"
    read -r left right top bottom <<<"$(frame_extents "$main")"
    # Drag the bottom-right corner of the frame, then the right edge.
    corner_x=$((X + WIDTH + right - 1))
    corner_y=$((Y + HEIGHT + bottom - 1))
    xdotool mousemove "$corner_x" "$corner_y" mousedown 1 mousemove $((corner_x + 60)) $((corner_y + 40)) \
      mousemove $((corner_x + 120)) $((corner_y + 90)) mouseup 1
    edge_y=$((Y + HEIGHT / 2))
    xdotool mousemove "$corner_x" "$edge_y" mousedown 1 mousemove $((corner_x + 80)) "$edge_y" \
      mousemove $((corner_x + 150)) "$edge_y" mouseup 1
    sleep 0.5
    client_geometry "$main"
    [ "${WIDTH}x${HEIGHT}" = "$before" ] || fail "dragging the border resized the window to ${WIDTH}x${HEIGHT}"
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    sleep 0.5
    client_geometry "$main"
    [ "${WIDTH}x${HEIGHT}" = "$before" ] || fail "maximising resized the window to ${WIDTH}x${HEIGHT}"
    xdotool windowactivate --sync "$main" key alt+x
    expect_exit_0 "Exit"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: wm.$case_name ($(elapsed))"
