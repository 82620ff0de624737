#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The seeded random player (monkey.py) on a private X display with openbox:
#   monkey.sh <path of brisko-qorva> <seconds> [seed]
# Meant for the AddressSanitizer + UndefinedBehaviorSanitizer build; the
# sanitizer options below make every finding end the program with an error.
set -u
program=$1
seconds=$2
seed=${3:-}

source "$(dirname "$0")/session_lib.sh"
session_init monkey
need python3
start_x_session 1024x768
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tools/sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

python3 "$(dirname "$0")/monkey.py" --program "$program" --work "$work" --seconds "$seconds" \
  ${seed:+--seed "$seed"}
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- elapsed: $(elapsed)"
  for f in "${log_files[@]}"; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):"; tail -n 40 "$f"; }
  done
fi
exit "$status"
