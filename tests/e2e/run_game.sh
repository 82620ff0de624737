#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program on a private X server and checks what a player sees:
#   run_game.sh <case> <path of brisko-qorva>
# Start-up failures spoil a copy of the program's folder, answer the error box
# and check its text (also written to standard error) and the exit code.
# "play" starts a game from the new-game dialog, ends the program from the
# menu while the die rolls, and checks that the dice sound reached the sound
# device. "first-game" checks the dialog's timing, who rolls first, that the
# computer's seat rolls by itself, and Exit from the dialog.
# "corrupt-music-played" switches on a music file that opens but cannot be
# played, and checks that the program goes on and ends normally.
set -u

case_name=$1
program=$2
game_dir=$(dirname "$program")

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

source "$(dirname "$0")/../../tools/private_display.sh"
make_private_work

started_ms=$(date +%s%3N)
# Everything a failure needs to be understood: how long the case had run,
# whether the program still runs, its standard error, the server's log and
# the windows on the display.
fail() {
  echo "FAIL: $*"
  echo "--- after $(($(date +%s%3N) - started_ms)) ms"
  if [ -n "$game_pid" ]; then
    if kill -0 "$game_pid" 2>/dev/null; then
      echo "--- the program is still running"
    else
      wait "$game_pid"
      echo "--- the program ended with exit code $?"
      game_pid=""
    fi
  fi
  echo "--- the program's standard error"
  cat "$work/stderr" 2>/dev/null
  [ -n "$xvfb_pid" ] && describe_private_display "$work"
  exit 1
}

# A display of our own.
start_private_display "$work" 1024x768 || fail "no display"
export SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM

copy="$work/game"
cp -r "$game_dir" "$copy"
run_dir="$copy"

# Waits for a visible window whose title is exactly $1, prints its id. Polled
# every 20 ms: xdotool's own --sync looks only every half second, which can
# see the main window so late that the dialog seems to follow it at once.
wait_window() {
  local deadline=$((SECONDS + ${2:-15})) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    # A program that has ended opens no more windows.
    [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null && return
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.02
  done
}

start_game() {
  (cd "$run_dir" && exec "$copy/brisko-qorva" 2>"$work/stderr") &
  game_pid=$!
}

# Waits for the program to end by itself and sets exit_code. The bound is for
# a program that never ends: the sanitizer build checks its whole heap for
# leaks as it exits, which alone takes most of a second on a busy machine.
exit_code=""
wait_exit() {
  local deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the program is still running 15 s later"
  wait "$game_pid"
  exit_code=$?
  game_pid=""
}

# A start-up that must stop with the error box showing exactly $1.
expect_startup_failure() {
  local expected=$1
  start_game
  local box
  box=$(wait_window "Brisko Qorva")
  [ -n "$box" ] || fail "no error box appeared"
  [ -z "$(xdotool search --onlyvisible --name '^Brisko Qorva v1.0$' 2>/dev/null)" ] ||
    fail "the main window is showing behind the error box"
  xdotool windowfocus --sync "$box" key Return
  wait_exit
  [ "$exit_code" = 0 ] || fail "exit code $exit_code"
  local shown
  shown=$(cat "$work/stderr")
  [ "$shown" = "$expected" ] || fail "box said [$shown], expected [$expected]"
  echo "PASS: $case_name"
}

case "$case_name" in
  missing-picture)
    rm "$copy/Image/dice3.bmp"
    expect_startup_failure "Cannot open file \"$copy/Image/dice3.bmp\". No such file or directory."
    ;;
  first-missing-picture-in-load-order)
    rm "$copy/Image/dice6.bmp" "$copy/Image/Yellow.bmp"
    expect_startup_failure "Cannot open file \"$copy/Image/Yellow.bmp\". No such file or directory."
    ;;
  broken-picture)
    echo "not a picture" >"$copy/Image/Red.bmp"
    expect_startup_failure "Bitmap image is not valid."
    ;;
  no-sound-folder)
    # The pictures come from the program's folder, the sounds from the
    # working directory.
    run_dir="$work"
    expect_startup_failure "Couldn't open Sound/dice.wav."
    ;;
  missing-music)
    rm "$copy/Sound/music.mid"
    expect_startup_failure "Couldn't open Sound/music.mid."
    ;;
  empty-music)
    : >"$copy/Sound/music.mid"
    expect_startup_failure "Couldn't read first 12 bytes of audio data."
    ;;
  corrupt-music)
    echo "not a sound" >"$copy/Sound/music.mid"
    expect_startup_failure "ModPlug_Load failed."
    ;;
  empty-sound)
    : >"$copy/Sound/dice.wav"
    expect_startup_failure "Couldn't read first 4 bytes of audio data."
    ;;
  corrupt-sound)
    echo "not a sound" >"$copy/Sound/hit.WAV"
    expect_startup_failure "Unrecognized audio format."
    ;;
  sound-cut-short)
    # The first 30 bytes: the headers and part of the format, no samples.
    head -c 30 "$game_dir/Sound/clap.wav" >"$copy/Sound/clap.wav"
    expect_startup_failure "Missing data chunk in WAVE file."
    ;;
  no-sound-device)
    export SDL_AUDIODRIVER=no-such-driver
    expect_startup_failure "Audio target 'no-such-driver' not available."
    ;;
  corrupt-music-played)
    # A MIDI header followed by garbage opens, as the sequencer reads the
    # tracks only when it plays. Music switched on in Options and a new game
    # started with it play nothing, and the program goes on and ends normally.
    { printf 'MThd\0\0\0\6\0\1\0\2\1\340'; for _ in $(seq 20); do printf '\377\376\375\374'; done; } \
      >"$copy/Sound/music.mid"
    start_game
    main=$(wait_window "Brisko Qorva v1.0")
    [ -n "$main" ] || fail "the main window did not appear"
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "the new-game dialog did not open"
    xdotool mousemove --window "$dialog" 109 175 click 1   # OK
    xdotool windowfocus --sync "$main" key alt+o
    options=$(wait_window "Options...")
    [ -n "$options" ] || fail "Options did not open"
    # "Music" (CheckBox1 at 8,8), then OK (Button1 at 93,16): the music plays.
    xdotool mousemove --window "$options" 20 16 click 1
    xdotool mousemove --window "$options" 117 28 click 1
    xdotool windowfocus --sync "$main" key alt+n
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "New Game did not open the dialog"
    xdotool mousemove --window "$dialog" 109 175 click 1   # OK, with the music on
    sleep 1.5
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended while the music started"
    [ -z "$(xdotool search --onlyvisible --name '^Brisko Qorva$' 2>/dev/null)" ] || fail "an error box appeared"
    # Still answering: Options opens again and Cancel (Button2) closes it.
    xdotool windowfocus --sync "$main" key alt+o
    options=$(wait_window "Options..." 5)
    [ -n "$options" ] || fail "the program no longer answers"
    xdotool mousemove --window "$options" 182 28 click 1
    xdotool windowfocus --sync "$main" key alt+x
    wait_exit
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    # The sequencer's own complaint shows that the music really was started.
    grep -q 'fluidsynth: error' "$work/stderr" || fail "the music was never started"
    echo "PASS: $case_name"
    ;;
  play)
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw"
    start_game
    main=$(wait_window "Brisko Qorva v1.0")
    [ -n "$main" ] || fail "the main window did not appear"
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "the new-game dialog did not open"
    # OK (Button1 at 72,163, 75 x 25): Red a person, Blue the computer; the
    # first roll starts at once and lasts 400 ms. Exit from the menu in it.
    xdotool mousemove --window "$dialog" 109 175 click 1
    xdotool windowfocus --sync "$main" key alt+x
    wait_exit
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    # SDL's disk driver announces itself; anything else is an error message.
    other=$(grep -v -e 'SDL disk i/o audio driver' -e 'Writing to file' "$work/stderr")
    [ -n "$other" ] && fail "unexpected output: $other"
    # The dice sound started the roll: the device heard more than silence.
    [ -s "$work/heard.raw" ] || fail "nothing reached the sound device"
    od -An -v -tx1 "$work/heard.raw" | grep -qv '^\( 00\)*$' || fail "the sound device heard only silence"
    echo "PASS: $case_name"
    ;;
  first-game)
    # The new-game dialog comes half a second after the window; OK with the
    # defaults starts a game in which Red, a person, rolls first and Blue, the
    # computer, rolls by itself; Exit in the dialog ends the program.
    command -v import >/dev/null || fail "ImageMagick is not installed"
    # The roll lines say when each roll started and ended, by the program's
    # own clock, which a screen capture cannot on a busy machine.
    export QT_LOGGING_RULES="brisko.timing.info=true"
    start_game
    main=$(wait_window "Brisko Qorva v1.0")
    [ -n "$main" ] || fail "the main window did not appear"
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "the new-game dialog did not open"
    # Timed by the program's clock: how soon this script sees a window on a
    # busy machine says little about when it appeared.
    timing_ms() { grep -m1 "brisko.timing: $1 " "$work/stderr" | sed 's/.* t=\([0-9]*\).*/\1/' | awk '{print int($1 / 1000000)}'; }
    timer_ms=$(timing_ms startup-timer)
    paint_ms=$(timing_ms first-paint)
    dialog_ms=$(timing_ms startup-dialog)
    [ -n "$timer_ms" ] && [ -n "$paint_ms" ] && [ -n "$dialog_ms" ] || fail "missing start-up timing lines"
    # Half a second after the window is made (Qt's coarse timer may end some
    # tens of milliseconds early). On a busy machine the window's first paint
    # may come late, even after the dialog, which then follows it at once.
    after_timer=$((dialog_ms - timer_ms))
    [ "$after_timer" -ge 400 ] && [ "$after_timer" -le 2000 ] ||
      fail "the dialog came $after_timer ms after the start-up timer"
    [ $((dialog_ms - paint_ms)) -le 2000 ] || fail "the dialog came $((dialog_ms - paint_ms)) ms after the first paint"

    eval "$(xdotool getwindowgeometry --shell "$main")"
    menu=$((HEIGHT - 480))
    # Both dice as one capture of the screen shows them now: die0-$1.png and
    # die1-$1.png. One capture, so that both are seen at the same moment
    # however long a capture takes on a busy machine.
    dice() {
      import -window root -crop "40x98+$((X + 585))+$((Y + menu + 242))" +repage "$work/dice-$1.png"
      convert "$work/dice-$1.png" -crop 40x40+0+0 +repage "$work/die0-$1.png"
      convert "$work/dice-$1.png" -crop 40x40+0+56 +repage "$work/die1-$1.png"
    }
    same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
    dice before

    sleep 0.3
    xdotool mousemove --window "$dialog" 109 175 click 1   # OK
    # Red's die turns on the screen.
    for _ in $(seq 40); do
      dice rolling
      same die0-before die0-rolling || break
    done
    same die0-before die0-rolling && fail "Red's die did not roll"
    # Red rolls first, for four ticks of 80 ms before its face, and Blue's
    # roll starts only after Red's is over. A capture of the screen can take
    # longer than a whole roll, so the order comes from the roll lines.
    for _ in $(seq 100); do
      grep -q 'roll-result' "$work/stderr" && break
      sleep 0.05
    done
    first_start=$(grep -m1 'brisko.timing: roll-start' "$work/stderr")
    first_result=$(grep -m1 'brisko.timing: roll-result' "$work/stderr")
    [[ "$first_start" == *"colour=Red "* ]] || fail "the first roll was not Red's: $first_start"
    [[ "$first_result" == *"colour=Red "* ]] || fail "the first roll's result was not Red's: $first_result"
    red_ms=$(( (${first_result##*t=} - ${first_start##*t=}) / 1000000 ))
    [ "$red_ms" -ge 320 ] || fail "Red's roll lasted only $red_ms ms"
    blue_start=$(grep -m1 'brisko.timing: roll-start colour=Blue' "$work/stderr")
    if [ -n "$blue_start" ] && [ "${blue_start##*t=}" -lt "${first_result##*t=}" ]; then
      fail "Blue's roll started during Red's first roll"
    fi

    # Unless Red rolled a six (and now has a piece to move), the turn passes
    # and Blue, the computer, rolls by itself: its die changes without a click.
    # After a six a new game from the menu gives Red another first roll.
    blue_rolled=""
    for attempt in $(seq 12); do
      sleep 1.2
      dice "attempt$attempt"
      same die1-before "die1-attempt$attempt" || { blue_rolled=yes; break; }
      xdotool windowfocus --sync "$main" key alt+n
      dialog=$(wait_window "Game Choose...")
      [ -n "$dialog" ] || fail "New Game did not open the dialog"
      sleep 0.3
      xdotool mousemove --window "$dialog" 109 175 click 1
    done
    [ -n "$blue_rolled" ] || fail "Blue never rolled"

    xdotool windowfocus --sync "$main" key alt+n
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "New Game did not open the dialog"
    xdotool windowfocus --sync "$dialog" key alt+x
    wait_exit
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    echo "PASS: $case_name"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
