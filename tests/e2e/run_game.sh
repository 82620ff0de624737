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

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A display of our own.
source "$(dirname "$0")/../../tools/private_display.sh"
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
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.02
  done
}

start_game() {
  (cd "$run_dir" && exec "$copy/brisko-qorva" 2>"$work/stderr") &
  game_pid=$!
}

# Waits for the program to end by itself and sets exit_code.
exit_code=""
wait_exit() {
  for _ in $(seq "${1:-100}"); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the program is still running"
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
    wait_exit 60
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
    wait_exit 40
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
    start_game
    main=$(wait_window "Brisko Qorva v1.0")
    [ -n "$main" ] || fail "the main window did not appear"
    shown_at=$(date +%s%N)
    dialog=$(wait_window "Game Choose...")
    [ -n "$dialog" ] || fail "the new-game dialog did not open"
    delay_ms=$(( ($(date +%s%N) - shown_at) / 1000000 ))
    [ "$delay_ms" -ge 250 ] && [ "$delay_ms" -le 2000 ] || fail "the dialog came after $delay_ms ms"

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
    # Red's die turns first; Blue's stays as it was until Red's roll is over,
    # at least 320 ms after Red's die first changed.
    for _ in $(seq 40); do
      dice rolling
      same die0-before die0-rolling || break
    done
    same die0-before die0-rolling && fail "Red's die did not roll"
    same die1-before die1-rolling || fail "Blue's die moved during Red's first roll"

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
    wait_exit 60
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    echo "PASS: $case_name"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
