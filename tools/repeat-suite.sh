#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a built suite again and again, to show it never fails by chance.
#   Usage: tools/repeat-suite.sh <runs> <build-dir> [ctest arguments...]
# e.g. tools/repeat-suite.sh 30 build, or tools/repeat-suite.sh 10 build-asan.
# build-asan runs with the sanitizer options of tools/sanitize.sh. Stops at the
# first failing run and keeps its output in <build-dir>/repeat/run-<n>.log;
# prints one line per run and a summary with the load average.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=$1
build=$(readlink -f "$2")
shift 2
[ -f "$build/CTestTestfile.cmake" ] || { echo "no built suite in $build" >&2; exit 2; }

if grep -q 'BRISKO_SANITIZE:STRING=.\+' "$build/CMakeCache.txt"; then
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
  export LSAN_OPTIONS=suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

logs=$build/repeat
mkdir -p "$logs"
begun=$SECONDS
for n in $(seq "$runs"); do
  start=$SECONDS
  (cd "$build" && ctest --output-on-failure --timeout 900 "$@") >"$logs/run-$n.log" 2>&1
  status=$?
  summary=$(grep -E 'tests passed|tests failed' "$logs/run-$n.log" | tail -1)
  printf 'run %d: %s in %d s, load %s\n' "$n" "${summary:-no summary}" $((SECONDS - start)) \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$status" -ne 0 ]; then
    grep -A1 -E '^\s*[0-9]+ - ' "$logs/run-$n.log" | tail -20
    echo "run $n of $runs failed after $((SECONDS - begun)) s; its output: $logs/run-$n.log"
    exit 1
  fi
  rm -f "$logs/run-$n.log"
done
echo "$runs runs in a row passed in $((SECONDS - begun)) s"
