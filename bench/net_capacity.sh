#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# One capacity run: a fresh brisko-qorva-server pinned to core 0, brisko-load
# pinned to core 1, both on the loopback interface; the server is stopped at
# the end. Everything after the options goes to brisko-load.
#
#   bench/net_capacity.sh [--build DIR] [--tls] [--favour] [--qt-event-loop] [--port N] -- --rooms 2500 --pace-ms 1000 --duration 60
#
# --qt-event-loop runs the server on Qt's own event loop instead of epoll, to
# compare (give the generator --qt-event-loop too, after the --).
# --tls makes a throwaway self-signed certificate and runs wss.
# --favour (root only) gives the server's and the generator's scheduling
# groups the highest priority (autogroup nice -20), so that builds and other
# work on the same machine take only what the two leave over.
# Prints brisko-load's report; the server's log is kept in $TMPDIR.
set -eu

build=build
tls=no
favour=no
qt_loop=
# Below the kernel's ephemeral ports (32768 and up), which the generator's own
# connections of an earlier run may still hold.
port=$((20000 + $$ % 10000))
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --tls) tls=yes; shift ;;
    --favour) favour=yes; shift ;;
    --qt-event-loop) qt_loop=--qt-event-loop; shift ;;
    --port) port=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

server=$build/server/brisko-qorva-server
load=$build/bench/brisko-load
for program in "$server" "$load"; do
  [ -x "$program" ] || { echo "net_capacity.sh: $program is not built" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brisko-net-capacity.XXXXXX")
server_pid=
load_pid=
finish() {
  if [ -n "$load_pid" ] && kill -0 "$load_pid" 2>/dev/null; then kill -TERM "$load_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap finish EXIT INT TERM

# Pin the two to different cores where there are two; one core shares.
server_pin= load_pin=
if command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -ge 2 ]; then
  server_pin="taskset -c 0"
  load_pin="taskset -c 1"
fi

tls_args= scheme=ws fingerprint_args=
if [ $tls = yes ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  fingerprint=$(openssl x509 -in "$work/cert.pem" -outform DER | sha256sum | cut -d' ' -f1)
  tls_args="--certificate $work/cert.pem --key $work/key.pem"
  scheme=wss
  fingerprint_args="--fingerprint $fingerprint"
fi

# The server runs in a session of its own (setsid), as a service would: with
# the kernel's automatic session groups, processes in one session share one
# group's slice of the processor, whatever their nice value.
# Room for the load: every connection comes from 127.0.0.1, and rooms that
# ended a game stay a minute.
# shellcheck disable=SC2086
setsid $server_pin "$server" --listen 127.0.0.1 --port "$port" --max-rooms 20000 \
  --max-connections-per-address 30000 $qt_loop $tls_args 2>"$work/server.log" &
server_pid=$!
# A process's group is its session's: set it once the process has its own.
favour() {
  [ $favour = yes ] || return 0
  for _ in $(seq 50); do
    [ "$(cut -d' ' -f6 "/proc/$1/stat" 2>/dev/null)" = "$1" ] && break
    sleep 0.05
  done
  echo -20 >"/proc/$1/autogroup" || { echo "net_capacity.sh: --favour needs root" >&2; exit 2; }
}
favour "$server_pid"
for _ in $(seq 50); do
  grep -q listening "$work/server.log" 2>/dev/null && break
  sleep 0.1
done
grep -q listening "$work/server.log" || { cat "$work/server.log" >&2; exit 1; }
sleep 1  # let the server's memory settle before its baseline is read

status=0
# shellcheck disable=SC2086
setsid $load_pin "$load" --url "$scheme://127.0.0.1:$port" $fingerprint_args --server-pid "$server_pid" "$@" &
load_pid=$!
favour "$load_pid"
wait "$load_pid" || status=$?
echo "server log: $work/server.log ($(wc -l <"$work/server.log") lines)" >&2
exit $status
