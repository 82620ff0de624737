#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program with a real sound server, SDL choosing its driver itself:
#   sound_server.sh <case> <path of brisko-qorva>
#   recorded   a private PulseAudio with one null sink; its monitor is
#              recorded while two computer seats play to a win (dice, hits,
#              applause) and while a game plays with only the music on;
#              sound_check.py finds each sound at its moment. Then the server
#              is stopped in the middle of that game: the game goes on,
#              answers the menu, ends with its win and Exit gives exit code 0.
#   server-gone  music and effects both on, two computer seats; the server
#              is killed while they play, again and again at other moments
#              of the game: every time the game goes on with its rolls,
#              Options opens and closes, and Exit gives exit code 0.
#   no-device  no server and no usable device: the error box, exit code 0.
set -u
case_name=$1
program=$2

source "$(dirname "$0")/session_lib.sh"
session_init "sound.$case_name"
start_x_session 1024x768
unset SDL_AUDIODRIVER QT_QPA_PLATFORM
# Nothing of the machine's own sound set-up: no PipeWire or PulseAudio
# socket but ours in the private runtime folder, and ALSA without any
# configuration (so without a default device).
: >"$work/alsa.conf"
export ALSA_CONFIG_PATH="$work/alsa.conf"

# CLOCK_MONOTONIC in seconds, the clock of the program's t= values.
monotonic_s() { /usr/bin/python3 -c 'import time; print(f"{time.monotonic():.4f}")'; }

# Clicks the dialog's Player boxes of the given rows (1..4), then makes
# Red's seat the computer's (Human is its first item, CPU the last: focus
# Red's name, four tabs on to its seat box, Down).
toggle_players_red_cpu() {
  local r
  xdotool windowactivate --sync "$dialog"
  for r in "$@"; do
    xdotool mousemove --window "$dialog" 80 $((59 + (r - 1) * 23)) click 1
  done
  xdotool mousemove --window "$dialog" 200 59 click 1
  xdotool key --delay 30 Tab Tab Tab Tab Down
}

case "$case_name" in
  recorded)
    need /usr/bin/python3
    /usr/bin/python3 -c 'import numpy' 2>/dev/null || fail "python3-numpy is not installed"
    start_pulse
    # The monitor passes nothing on while the sink has never played, and it
    # loses its first fraction of a second; a recording started that way
    # would begin somewhere in the first game. A silent stream keeps the
    # sink playing from before the recording starts, and the program starts
    # only once the recording runs.
    pacat --format=s16le --rate=44100 --channels=2 --latency-msec=20 --raw /dev/zero \
      2>"$work/pacat.log" &
    pids+=($!)
    log_files+=("$work/pacat.log" "$work/parec.log")
    deadline=$((SECONDS + 10))
    until pactl list short sink-inputs 2>/dev/null | grep -q .; do
      [ "$SECONDS" -lt "$deadline" ] || fail "the silent stream did not start"
      sleep 0.02
    done
    parec -d out.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 --raw \
      >"$work/recording.raw" 2>"$work/parec.log" &
    parec_pid=$!
    pids+=("$parec_pid")
    deadline=$((SECONDS + 10))
    until [ "$(stat -c %s "$work/recording.raw")" -gt 88200 ]; do   # half a second
      [ "$SECONDS" -lt "$deadline" ] || fail "nothing was recorded"
      sleep 0.02
    done
    open_program
    toggle_players_red_cpu
    # Two computer seats play to a win, again until a piece has been hit:
    # about one game in four has no hit, so eight games without one would
    # happen in one run in 100,000.
    for game in 1 2 3 4 5 6 7 8; do
      # A new game only once the last one's applause (2.1 s) is over, so
      # that no first dice sound is drowned in it.
      [ "$game" -gt 1 ] && sleep 2.3
      press_dialog_ok "$dialog"
      wait_log 'new-game Red=CPU Blue=CPU Green=- Yellow=-' $((game - 1)) 5 || fail "no two-computer game"
      wins=$(log_count 'brisko.game: win ')
      wait_log 'brisko.game: win ' "$wins" 240 || fail "no win within 240 s"
      box=$(wait_window "Brisko Qorva" 10) || fail "no congratulation"
      xdotool windowactivate --sync "$box" key Return
      dialog=$(wait_window "Game Choose..." 10) || fail "the dialog did not open after the win"
      [ "$(/usr/bin/python3 "$(dirname "$0")/sound_check.py" --hits "$work/stderr")" -gt 0 ] && break
    done
    xdotool mousemove --window "$dialog" 190 175 click 1   # Cancel
    wins=$(log_count 'brisko.game: win ')
    sleep 3.2             # the applause (2.1 s) ends: silence before the music
    # Options: Music on, Sound off (CheckBox1 at 8,8 and CheckBox2 at 8,32).
    xdotool windowactivate --sync "$main" key alt+o
    options=$(wait_window "Options...") || fail "Options did not open"
    xdotool mousemove --window "$options" 20 16 click 1 mousemove --window "$options" 20 40 click 1
    # OK starts the music: its moment lies between these two readings of
    # the clock the program's lines use.
    music_before=$(monotonic_s)
    xdotool mousemove --window "$options" 117 28 click 1
    wait_gone "$options" || fail "Options did not close"
    music_after=$(monotonic_s)
    xdotool windowactivate --sync "$main" key alt+n
    dialog=$(wait_window "Game Choose...") || fail "New Game did not open the dialog"
    rolls=$(log_count 'roll-start')
    press_dialog_ok "$dialog"
    wait_log 'roll-start' "$rolls" 10 || fail "the music game did not start"
    # Three seconds of music at least, then the server goes, in the middle
    # of the game.
    sleep 3
    [ "$(log_count 'brisko.game: win ')" = "$wins" ] || fail "the music game ended too early to stop the server in it"
    kill -9 "$pulse_pid"
    { wait "$pulse_pid"; } 2>/dev/null
    stopped_rolls=$(log_count 'roll-start')
    wait_log 'roll-start' "$((stopped_rolls + 3))" 20 || fail "the game stopped with the sound server"
    xdotool windowactivate --sync "$main" key alt+o
    options=$(wait_window "Options..." 10) || fail "the menu no longer answers without the server"
    xdotool mousemove --window "$options" 182 28 click 1
    wait_gone "$options" || fail "Options did not close"
    # The game's own win, then Exit in the dialog.
    wait_log 'brisko.game: win ' "$wins" 240 || fail "the game did not finish without the server"
    box=$(wait_window "Brisko Qorva" 10) || fail "no congratulation without the server"
    xdotool windowactivate --sync "$box" key Return
    dialog=$(wait_window "Game Choose..." 10) || fail "the dialog did not open after the win"
    xdotool mousemove --window "$dialog" 271 175 click 1
    wait_exit 30
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    kill "$parec_pid" 2>/dev/null
    wait "$parec_pid" 2>/dev/null
    checked=0
    /usr/bin/python3 "$(dirname "$0")/sound_check.py" "$work/recording.raw" "$work/stderr" \
      "$work/game/Sound" "$music_before" "$music_after" || checked=$?
    # The program started every sound at its moment, but one is not in the
    # recording: lost on the way from the mixer through the server to the
    # recorder (a sound missing from the recording was seen once in some 80
    # runs). The whole session runs once more, and must then pass; what the
    # program decides is never given a second chance.
    if [ "$checked" = 2 ] && [ "${SOUND_SESSION_ATTEMPT:-1}" = 1 ]; then
      echo "--- a sound the program started is missing from the recording (above): the session once more"
      trap - EXIT
      session_cleanup
      SOUND_SESSION_ATTEMPT=2 exec bash "$0" "$case_name" "$program"
    fi
    [ "$checked" = 0 ] || fail "the sounds were not where they belong"
    ;;
  server-gone)
    rounds=${SERVER_GONE_ROUNDS:-5}
    for ((round = 1; round <= rounds; round++)); do
      start_pulse
      open_program
      toggle_players_red_cpu
      press_dialog_ok "$dialog"
      wait_log 'roll-start' 0 10 || fail "the game did not start"
      # Options: Music on (CheckBox1 at 8,8); Sound is on already.
      xdotool windowactivate --sync "$main" key alt+o
      options=$(wait_window "Options...") || fail "Options did not open"
      xdotool mousemove --window "$options" 20 16 click 1 mousemove --window "$options" 117 28 click 1
      wait_gone "$options" || fail "Options did not close"
      # Each round kills the server at another point of a roll.
      delay=$(/usr/bin/python3 -c "import random; print(round(random.uniform(0.5, 3.0), 3))")
      sleep "$delay"
      kill -9 "$pulse_pid"
      { wait "$pulse_pid"; } 2>/dev/null
      killed_at=$(log_count 'roll-start')
      wait_log 'roll-start' "$((killed_at + 10))" 30 ||
        fail "round $round: the game stopped after the server went (rolls $killed_at, then $(log_count 'roll-start'))"
      # Options still opens and closes, and the game goes on after it.
      xdotool windowactivate --sync "$main" key alt+o
      options=$(wait_window "Options..." 10) || fail "round $round: the menu no longer answers without the server"
      xdotool mousemove --window "$options" 182 28 click 1
      wait_gone "$options" || fail "round $round: Options did not close"
      after_options=$(log_count 'roll-start')
      wait_log 'roll-start' "$((after_options + 10))" 30 ||
        fail "round $round: the game stopped after Options without the server"
      # Exit still ends the program cleanly, closing the mixer on a server
      # that is gone.
      xdotool windowactivate --sync "$main" key alt+x
      wait_exit 20
      [ "$exit_code" = 0 ] || fail "round $round: exit code $exit_code"
      mv "$work/stderr" "$work/stderr.$round"
      echo "round $round: server killed $delay s after Options; $killed_at rolls before it," \
        "$((after_options - killed_at)) after, 10 after Options"
    done
    ;;
  no-device)
    export PULSE_RUNTIME_PATH="$work/no-pulse" PULSE_SERVER="unix:$work/no-pulse/native"
    start_program "$program"
    box=$(wait_window "Brisko Qorva") || fail "no error box appeared"
    [ -z "$(xdotool search --onlyvisible --name '^Brisko Qorva v1.0$' 2>/dev/null)" ] ||
      fail "the main window is showing behind the error box"
    xdotool windowactivate --sync "$box" key Return
    wait_exit 20
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    # The box's text, written to standard error too: SDL's own reason.
    grep -q "Couldn't open audio device" "$work/stderr" || fail "the box did not say why"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: sound.$case_name ($(elapsed))"
