#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A long unattended run of the real program: four computer players with
# automatic rolling, game after game, on a private Xvfb.
#   Usage: tools/soak.sh [minutes]        (default 20; ctest does not run it)
#
# After every win it checks the winner (the program's diagnostic line and a
# screenshot of the winner's home column), answers the congratulation and
# presses OK in the new-game dialog, which must start the next game with the
# same four computer seats. Throughout it checks that the program is alive,
# writes nothing unexpected to standard error and never goes 15 s without a
# roll, and it compares the resident memory after the first game with that at
# the end of the last one. Sound goes through SDL's disk driver into
# /dev/null, so the mixer really mixes.
set -uo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-20}
stuck_limit=15        # seconds without a roll that count as a stuck turn
growth_limit=5        # per cent of resident memory after the first game
game_dir=build/game
[ -x "$game_dir/brisko-qorva" ] || { echo "build the game first (./play.sh or tools/build.sh)"; exit 2; }
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (tools/install-deps.sh)"; exit 2; }
done

source tools/private_display.sh
make_private_work

failures=()
fail() { failures+=("$*"); echo "FAIL: $*"; }
note() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

start_private_display "$work" 1280x1024 || exit 2
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export QT_LOGGING_RULES="brisko.*.info=true"
unset QT_QPA_PLATFORM

log="$work/stderr"
(cd "$game_dir" && exec ./brisko-qorva 2>"$log") &
game_pid=$!
started=$(date +%s)

wait_window() {
  timeout "${2:-15}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}
alive() { kill -0 "$game_pid" 2>/dev/null; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null; }
hwm_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null; }
count() { grep -c -- "$1" "$log"; }

# The pixel at the middle of each home square of a colour, in client
# coordinates, from the window's stored layout.
home_points() {
  grep -o "{\"$1Place[1-4]\", K::PathSquare, [0-9]*, [0-9]*" ui/window/form1_layout.h |
    awk -F', ' '{print $3 + 21, $4 + 21}'
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

main=$(wait_window "Brisko Qorva v1.0")
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X main_y=$Y menu=$((HEIGHT - 480))

# Answers the new-game dialog with OK and waits for the diagnostic line of
# the game it starts; $1 is how many such lines there were before.
seats_expected="new-game Red=CPU Blue=CPU Green=CPU Yellow=CPU"
press_ok() {
  local dialog=$1 before=$2
  xdotool mousemove --window "$dialog" 109 175 click 1
  for _ in $(seq 50); do
    [ "$(count '^brisko.game: new-game')" -gt "$before" ] && break
    sleep 0.1
  done
  local line
  line=$(grep '^brisko.game: new-game' "$log" | tail -1)
  [ "${line#brisko.game: }" = "$seats_expected" ] || fail "game $((games + 1)) started with [$line]"
}

# Ticks "Automatic Rolling"; a new game has just unticked it.
tick_auto_roll() {
  local before
  before=$(count '^brisko.game: auto-roll on')
  xdotool mousemove --window "$main" $((504 + 7)) $((menu + 171 + 7)) click 1
  for _ in $(seq 30); do
    [ "$(count '^brisko.game: auto-roll on')" -gt "$before" ] && return
    sleep 0.1
  done
  fail "Automatic Rolling did not tick"
}

# The first dialog: Green and Yellow join, Red becomes a computer seat.
dialog=$(wait_window "Game Choose...")
[ -n "$dialog" ] || { echo "FAIL: the new-game dialog did not open"; exit 1; }
sleep 0.3
xdotool windowfocus --sync "$dialog"
# Tab order: the four check boxes, the four names, the four seat boxes, OK.
xdotool key --delay 60 Tab Tab space Tab space Tab Tab Tab Tab Tab Down
games=0
press_ok "$dialog" 0
tick_auto_roll
note "first game started; running for $minutes minutes"

declare -A wins=([Red]=0 [Blue]=0 [Green]=0 [Yellow]=0)
rss_first=""
rss_end=""
last_rolls=0
last_roll_at=$(date +%s)
longest_gap=0
deadline=$((started + minutes * 60))
# A game still under way at the deadline may finish, so that the last memory
# figure is taken at the same point of a game as the first.
grace=$((deadline + 600))

while :; do
  sleep 1
  now=$(date +%s)
  if ! alive; then
    wait "$game_pid"
    fail "the program ended by itself (exit code $?)"
    game_pid=""
    break
  fi

  rolls=$(count '^brisko.timing: roll-start')
  if [ "$rolls" -gt "$last_rolls" ]; then
    last_rolls=$rolls
    last_roll_at=$now
  fi
  gap=$((now - last_roll_at))
  [ "$gap" -gt "$longest_gap" ] && longest_gap=$gap
  if [ "$gap" -ge "$stuck_limit" ]; then
    fail "no roll for $gap s after roll $rolls"
    import -window root "$work/stuck.png" && cp "$work/stuck.png" "/tmp/soak-stuck-$$.png" && note "screen kept in /tmp/soak-stuck-$$.png"
    break
  fi

  if [ "$(count '^brisko.game: win ')" -gt "$games" ]; then
    games=$((games + 1))
    line=$(grep '^brisko.game: win ' "$log" | sed -n "${games}p")
    colour=$(sed -n 's/.*colour=\([A-Za-z]*\).*/\1/p' <<<"$line")
    wins[$colour]=$((${wins[$colour]:-0} + 1))
    [[ "$line" == *" home=4 track=0 yard=0 shown=4" ]] || fail "game $games: $line"

    box=$(wait_window "Brisko Qorva" 5)
    if [ -z "$box" ]; then
      fail "game $games: no congratulation box"
      break
    fi
    # The box stands over the board: out of the way for the screenshot.
    xdotool windowmove --sync "$box" 0 0
    import -window root "$work/win.png"
    expected=$(convert "$game_dir/Image/$colour.bmp" -format '%[pixel:p{21,21}]' info:)
    while read -r px py; do
      seen=$(pixel "$work/win.png" $((main_x + px)) $((main_y + menu + py)))
      if [ "$seen" != "$expected" ]; then
        fail "game $games: the screen shows $seen, not a $colour piece ($expected), at home square ($px,$py)"
        cp "$work/win.png" "/tmp/soak-win-$games-$$.png"
      fi
    done < <(home_points "$colour")
    xdotool windowfocus --sync "$box" key Return

    dialog=$(wait_window "Game Choose...")
    if [ -z "$dialog" ]; then
      fail "game $games: the new-game dialog did not reopen"
      break
    fi
    sleep 0.2
    press_ok "$dialog" "$games"
    tick_auto_roll
    rss=$(rss_kb)
    [ "$games" -eq 1 ] && rss_first=$rss
    rss_end=$rss
    note "game $games won by $colour; $rolls rolls so far; VmRSS $rss kB"
    # Nothing rolls while the box and the dialog are up.
    last_roll_at=$(date +%s)
    [ "$now" -ge "$deadline" ] && break
  fi
  [ "$now" -ge "$grace" ] && break
done

elapsed=$(($(date +%s) - started))
hwm=""
if [ -n "$game_pid" ] && alive; then
  hwm=$(hwm_kb)
  xdotool windowfocus --sync "$main" key alt+x
  for _ in $(seq 100); do
    alive || break
    sleep 0.1
  done
  if alive; then
    fail "the program did not end after Exit"
  else
    wait "$game_pid"
    code=$?
    [ "$code" = 0 ] || fail "exit code $code after Exit"
  fi
  game_pid=""
fi

# Anything on standard error besides the diagnostic lines and the disk
# driver's announcement is a fault.
unexpected=$(grep -v -e '^brisko\.' -e 'SDL disk i/o audio driver' -e 'Writing to file' "$log")
[ -n "$unexpected" ] && fail "unexpected output: $(head -5 <<<"$unexpected")"
[ "$games" -ge 1 ] || fail "no game was finished"

growth="n/a"
if [ -n "$rss_first" ] && [ -n "$rss_end" ]; then
  growth=$(awk -v a="$rss_first" -v b="$rss_end" 'BEGIN {printf "%.1f", (b - a) * 100 / a}')
  awk -v g="$growth" -v l="$growth_limit" 'BEGIN {exit !(g < l)}' || fail "resident memory grew by $growth %"
fi

echo
echo "Soak summary"
printf '  %-28s %s\n' \
  "minutes" "$(awk -v s="$elapsed" 'BEGIN {printf "%.1f", s / 60}')" \
  "games won" "$games" \
  "wins Red/Blue/Green/Yellow" "${wins[Red]}/${wins[Blue]}/${wins[Green]}/${wins[Yellow]}" \
  "rolls" "$(count '^brisko.timing: roll-start')" \
  "longest gap between rolls" "$longest_gap s (limit $stuck_limit s)" \
  "VmRSS after game 1" "${rss_first:-n/a} kB" \
  "VmRSS after the last game" "${rss_end:-n/a} kB" \
  "growth" "$growth % (limit $growth_limit %)" \
  "VmHWM at the end" "${hwm:-n/a} kB" \
  "sound" "SDL disk driver into /dev/null"
if [ ${#failures[@]} -eq 0 ]; then
  echo "PASS"
else
  echo "FAIL (${#failures[@]}):"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
