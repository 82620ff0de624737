#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# brisko-qorva-server's command line and its life: every option is explained,
# wrong options end with exit code 2, a certificate without its key or a key
# that does not belong to it is refused, the server says plainly whether it
# speaks TLS, and SIGTERM ends it within two seconds with exit code 0.
#   Usage: server_cli.sh <brisko-qorva-server>
set -euo pipefail
server="$1"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

help="$("$server" --help)"
for option in --listen --port --max-rooms --max-connections-per-address --certificate --key --web-root --help --version; do
  grep -q -- "$option" <<<"$help" || fail "--help does not explain $option"
done
"$server" --version | grep -Eq '^brisko-qorva-server [0-9]+\.[0-9]+\.[0-9]+ \(protocol brisko-qorva\.v1\)$' ||
  fail "--version: $("$server" --version)"

for args in "--port 0" "--port 70000" "--port x" "--max-rooms 0" "--listen nowhere" "--bogus" "stray" "--certificate a.pem" "--web-root /nonexistent/site"; do
  status=0
  # shellcheck disable=SC2086
  "$server" $args >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "'$args' ended with $status, not 2"
  grep -q "Try 'brisko-qorva-server --help'" "$work/err" || fail "'$args' gave no hint: $(cat "$work/err")"
done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=localhost \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=other \
  -keyout "$work/other-key.pem" -out "$work/other.pem" 2>/dev/null
status=0
"$server" --port 1 --certificate "$work/cert.pem" --key "$work/other-key.pem" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "does not belong" "$work/err" || fail "a foreign key: $status $(cat "$work/err")"

# Runs the server on a free port, then stops it with SIGTERM.
run() {
  local log="$1"; shift
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  "$server" --listen 127.0.0.1 --port "$port" "$@" 2>"$log" &
  pid=$!
  for _ in $(seq 100); do grep -q "listening" "$log" && break; sleep 0.05; done
  grep -q "listening on 127.0.0.1 port $port" "$log" || fail "not listening: $(cat "$log")"
  local start end
  start="$(date +%s%N)"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  end="$(date +%s%N)"
  pid=""
  [ "$status" -eq 0 ] || fail "SIGTERM: exit code $status"
  [ $(((end - start) / 1000000)) -lt 2000 ] || fail "SIGTERM took $(((end - start) / 1000000)) ms"
  grep -q "stopped" "$log" || fail "no last word: $(cat "$log")"
}
run "$work/plain.log"
grep -q "NO TLS (plain ws)" "$work/plain.log" || fail "a server without TLS does not say so"
run "$work/tls.log" --certificate "$work/cert.pem" --key "$work/key.pem"
grep -q "with TLS (wss)" "$work/tls.log" || fail "a server with TLS does not say so"
# The fingerprint a host pins is the certificate's, as openssl computes it;
# the address is the one the server listens on.
pin=$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha256 | sed 's/.*=//; s/://g' | tr A-F a-f)
grep -q "certificate sha256=$pin: hosts open games at brisko-qorva://127\.0\.0\.1:[0-9]*?sha256=$pin\$" "$work/tls.log" ||
  fail "the server does not name its certificate's fingerprint $pin: $(cat "$work/tls.log")"
grep -q "certificate sha256" "$work/plain.log" && fail "a server without TLS names a certificate"
# The page's folder: what the server found in it, in its log.
mkdir "$work/empty" "$work/site"
echo '<!doctype html>' >"$work/site/index.html"
echo 'not served' >"$work/site/notes.md"
run "$work/empty.log" --web-root "$work/empty"
grep -q "^no page to serve: $work/empty has no index.html\$" "$work/empty.log" ||
  fail "a folder without a page: $(cat "$work/empty.log")"
run "$work/site.log" --web-root "$work/site"
grep -q "^serving the page from $work/site (1 files)\$" "$work/site.log" ||
  fail "a folder with a page: $(cat "$work/site.log")"
if [ ! -d /usr/share/brisko-qorva/web ] && grep -q "serving the page\|no page" "$work/plain.log"; then
  fail "a server without --web-root speaks of a page"
fi
echo "server command line: PASS"
