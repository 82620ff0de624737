#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the fuzzers with clang into build-fuzz/ and runs each one for a
# bounded time (seconds per fuzzer, default 60) on a scratch copy of its seed
# corpus, so the repository is never written. Prints one line per fuzzer and
# fails when one found a crash, leak, timeout or memory blow-up; the input
# that did it is kept under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [seconds-per-fuzzer]" >&2
  exit 2
fi

generator=()
command -v ninja >/dev/null && [ ! -f build-fuzz/CMakeCache.txt ] && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRISKO_BUILD_FUZZERS=ON -DBRISKO_BUILD_NET=ON -DBRISKO_BUILD_UI=OFF -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target engine_fuzzer bitmap_fuzzer net_fuzzer

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
findings="build-fuzz/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"

# No single input may run long (-timeout, seconds) or use much memory: the
# loader must refuse a picture its bytes cannot describe long before Qt's own
# allocation limit.
declare -A limits=(
  [engine]="-rss_limit_mb=1024"
  [bitmap]="-rss_limit_mb=1024 -malloc_limit_mb=64"
  [net]="-rss_limit_mb=1024 -malloc_limit_mb=64 -max_len=8192"
)

failed=0
for name in engine bitmap net; do
  cp -r "fuzz/corpus/$name" "$scratch/$name"
  log="build-fuzz/$name-fuzz.log"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$name-")
  read -r -a extra <<<"${limits[$name]}"
  options+=("${extra[@]}")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  status=0
  "build-fuzz/fuzz/${name}_fuzzer" "${options[@]}" "$scratch/$name" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -n 1)"
  # A run that stopped early prints no "Done" line; its last status line counts.
  [ -n "$runs" ] || runs="$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1 runs/p' "$log" | tail -n 1)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)"
  if [ "$status" -eq 0 ]; then
    echo "$name fuzzer: ${runs:-no summary}${coverage:+, $coverage}, nothing found"
  else
    failed=1
    echo "$name fuzzer: FAILED (exit $status) after ${runs:-no runs}${coverage:+, $coverage}; log: $log"
    for input in "$findings/$name-"*; do
      [ -e "$input" ] && echo "  input kept at $input"
    done
    grep -m 3 -E '^==[0-9]+==ERROR|^SUMMARY|board fault|^ALARM|out-of-memory' "$log" | sed 's/^/  /' || true
  fi
done
rmdir "$findings" 2>/dev/null || true
exit "$failed"
