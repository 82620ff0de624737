#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian packages the way a maintainer does (dpkg-buildpackage,
# from a clean copy of the files git knows, so nothing lands in the repository
# or beside it), then judges them: reuse lint and the licence check on the
# source, each package's contents and dependencies, lintian --pedantic on the
# .debs and the .changes (any tag at all fails), the desktop entry's and
# AppStream data's validators, the licence the AppStream data shows against
# the package's copyright file, the server's systemd unit (systemd-analyze's
# offline verdicts), and finally installs both for real, runs the autopkgtest
# that starts the game from its menu entry, runs the installed server confined
# as its unit says (serving a room over TLS, then SIGTERM), and removes both
# again, also when something failed.
#   Usage: check_deb.sh <source-dir>     (needs root, or sudo without password)
set -euo pipefail
started=$SECONDS
src=$(readlink -f "$1")
app_id=io.github.brisko_qorva.brisko_qorva

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
apt=($sudo apt-get -o DPkg::Lock::Timeout=300 -y -qq)

work=$(mktemp -d)
installed=""
server_pid=""
client_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  if [ -n "$installed" ]; then
    "${apt[@]}" purge brisko-qorva brisko-qorva-server >"$work/purge.log" 2>&1 \
      || { echo "could not remove the package again:"; cat "$work/purge.log"; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A stopped run (CTest's timeout, Ctrl+C) still removes the package.
trap 'exit 1' TERM INT

say() { echo "[$((SECONDS - started)) s] $*"; }
fail() { echo "FAIL after $((SECONDS - started)) s: $*"; exit 1; }

for tool in dpkg-buildpackage lintian reuse appstreamcli desktop-file-validate git systemd-analyze openssl python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
for package in brisko-qorva brisko-qorva-server; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    fail "$package is already installed here; this check installs and removes its own build, so remove it first"
  fi
done

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
tree="$work/brisko-qorva-$version"
mkdir "$tree"
# The files git tracks or would track, as they are in the working tree; a
# tracked file deleted but not yet committed is left out.
while IFS= read -r -d '' file; do
  if [ -e "$src/$file" ]; then printf '%s\0' "$file"; fi
done < <(git -C "$src" ls-files -z --cached --others --exclude-standard) \
  | tar -C "$src" --null -T - -cf - | tar -xf - -C "$tree"

say "reuse lint"
(cd "$tree" && reuse lint >"$work/reuse.log" 2>&1) || { cat "$work/reuse.log"; fail "reuse lint"; }
say "licences"
"$src/tests/packaging/check_licences.sh" "$tree" >"$work/licences.log" 2>&1 \
  || { cat "$work/licences.log"; fail "the licences disagree"; }

# The suite runs every test itself; the package build only has to build.
say "dpkg-buildpackage -us -uc -b"
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -60 "$work/build.log"; fail "dpkg-buildpackage"; }
deb="$work/brisko-qorva_${version}_$arch.deb"
server_deb="$work/brisko-qorva-server_${version}_$arch.deb"
changes="$work/brisko-qorva_${version}_$arch.changes"
for file in "$deb" "$server_deb" "$changes" "$work/brisko-qorva-dbgsym_${version}_$arch.deb" \
            "$work/brisko-qorva-server-dbgsym_${version}_$arch.deb"; do
  [ -f "$file" ] || fail "the build did not make $(basename "$file"): $(ls "$work")"
done

say "contents and dependencies of the game"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section: $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsdl2-mixer-2.0-0 timgm6mb-soundfont fonts-wine; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6, $7, $8}')
paths=$(awk '{print $1}' <<<"$listing")
for path in ./usr/games/brisko-qorva ./usr/lib/games/brisko-qorva/brisko-qorva \
            ./usr/share/games/brisko-qorva/Image/Red.bmp ./usr/share/games/brisko-qorva/Image/dice6.bmp \
            ./usr/share/games/brisko-qorva/Sound/hit.WAV ./usr/share/games/brisko-qorva/Sound/music.mid \
            ./usr/share/man/man6/brisko-qorva.6.gz \
            ./usr/share/doc/brisko-qorva/copyright ./usr/share/doc/brisko-qorva/changelog.gz \
            ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
            ./usr/share/icons/hicolor/32x32/apps/brisko-qorva.png \
            ./usr/share/icons/hicolor/256x256/apps/brisko-qorva.png; do
  grep -qxF "$path" <<<"$paths" || fail "the package lacks $path"
done
grep -qxF "./usr/lib/games/brisko-qorva/Image -> ../../../share/games/brisko-qorva/Image" <<<"$listing" \
  || fail "no link from the program's folder to the pictures: $(grep Image <<<"$listing" | head -3)"
# Nothing outside the games layout and the folders every package shares.
strays=""
while read -r path; do
  case "$path" in
    ./ | ./usr/ | ./usr/lib/ | ./usr/lib/games/ | ./usr/share/ | ./usr/share/games/ | \
    ./usr/share/man/ | ./usr/share/doc/ | ./usr/share/icons/) ;;
    ./usr/games/* | ./usr/lib/games/brisko-qorva/* | ./usr/share/games/brisko-qorva/* | \
    ./usr/share/man/man6/* | ./usr/share/doc/brisko-qorva/* | ./usr/share/applications/* | \
    ./usr/share/metainfo/* | ./usr/share/icons/hicolor/*) ;;
    *) strays+=" $path" ;;
  esac
done <<<"$paths"
[ -z "$strays" ] || fail "files outside the games layout:$strays"
! grep -q brisko-qorva-server <<<"$paths" || fail "the game's package holds server files: $(grep server <<<"$paths")"

say "contents and dependencies of the server"
[ "$(dpkg-deb -f "$server_deb" Section)" = games ] || fail "server section: $(dpkg-deb -f "$server_deb" Section)"
server_depends=$(dpkg-deb -f "$server_deb" Depends)
for needed in libqt6websockets6 libqt6network6 libssl3; do
  grep -q "$needed" <<<"$server_depends" || fail "the server's Depends lacks $needed: $server_depends"
done
# A server has no window and no sound.
for needless in libqt6widgets6 libqt6gui6 libsdl2 brisko-qorva\b; do
  ! grep -qE "$needless" <<<"$server_depends" || fail "the server depends on $needless: $server_depends"
done
server_paths=$(dpkg-deb -c "$server_deb" | awk '{print $6}' | grep -v '/$' | grep -v '^\./usr/share/brisko-qorva/web/')
# The browser page's site folder, flat: index.html and hashed names.
web=./usr/share/brisko-qorva/web
web_paths=$(dpkg-deb -c "$server_deb" | awk '{print $6}' | grep "^$web/" | grep -v '/$' || true)
grep -qxF "$web/index.html" <<<"$web_paths" || fail "the server's package lacks the page: $web/index.html"
for stem in main style brisko_engine board; do
  grep -qE "^$web/$stem\.[0-9a-f]{12}\.[a-z0-9]+$" <<<"$web_paths" || fail "the server's package lacks $web/$stem.HASH.*"
done
! grep -vE "^$web/(index\.html|[A-Za-z0-9_-]+\.[0-9a-f]{12}\.[a-z0-9]+(\.gz)?)$" <<<"$web_paths" \
  || fail "the page's folder holds other files than index.html and hashed names"
expected_paths="./etc/default/brisko-qorva-server
./lib/systemd/system/brisko-qorva-server.service
./usr/games/brisko-qorva-server
./usr/share/doc/brisko-qorva-server/changelog.gz
./usr/share/doc/brisko-qorva-server/copyright
./usr/share/man/man6/brisko-qorva-server.6.gz"
[ "$server_paths" = "$expected_paths" ] \
  || fail "the server's package holds other files than expected: $(diff <(echo "$expected_paths") <(echo "$server_paths"))"
dpkg-deb --ctrl-tarfile "$server_deb" | tar -xOf - ./conffiles | grep -qx /etc/default/brisko-qorva-server \
  || fail "/etc/default/brisko-qorva-server is not a conffile"

root="$work/root"
dpkg -x "$deb" "$root"
root_server="$work/root-server"
dpkg -x "$server_deb" "$root_server"

say "lintian --pedantic"
lintian --pedantic --fail-on error,warning,info,pedantic "$deb" "$server_deb" "$changes" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports something"; }
cat "$work/lintian.log"

say "the server's systemd unit"
unit="$root_server/lib/systemd/system/brisko-qorva-server.service"
grep -qx 'ExecStart=/usr/games/brisko-qorva-server --certificate ${CREDENTIALS_DIRECTORY}/certificate.pem --key ${CREDENTIALS_DIRECTORY}/key.pem $DAEMON_ARGS' "$unit" \
  || fail "the unit's command: $(grep ExecStart= "$unit")"
grep -qx 'EnvironmentFile=-/etc/default/brisko-qorva-server' "$unit" || fail "the unit's options file: $(grep EnvironmentFile= "$unit")"
grep -qx 'LoadCredential=key.pem:/etc/brisko-qorva-server/key.pem' "$unit" || fail "the unit's key: $(grep LoadCredential= "$unit")"
# systemd's own verdict on the confinement: 2.0 ("OK") at most.
systemd-analyze security --offline=yes --threshold=20 "$unit" >"$work/exposure.log" 2>&1 \
  || { cat "$work/exposure.log"; fail "the unit's exposure is above 2.0"; }
say "$(grep -o 'Overall exposure level.*' "$work/exposure.log")"

say "desktop entry and AppStream data"
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=/usr/games/brisko-qorva' "$desktop" || fail "desktop entry: $(grep Exec= "$desktop")"
appstream=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) \
  || fail "the AppStream data does not validate: $appstream"
[ "$appstream" = "✔ Validation was successful." ] || fail "AppStream remarks: $appstream"
# What a software centre shows is what the package's copyright file says.
shipped=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$root/usr/share/metainfo/$app_id.metainfo.xml")
copyrighted=$(awk '/^Files: \*$/ { whole = 1; next } whole && /^License:/ { print $2; exit }' \
  "$root/usr/share/doc/brisko-qorva/copyright")
if [ -z "$shipped" ] || [ "$shipped" != "$copyrighted" ]; then
  fail "the AppStream data says '$shipped', the package's copyright file '$copyrighted'"
fi

say "installing the packages and starting the game from its menu entry"
installed=yes
"${apt[@]}" install "$deb" "$server_deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing the packages"; }
"$tree/debian/tests/start-game" || fail "the installed game"

say "the installed server, confined as its unit confines it"
unit=/lib/systemd/system/brisko-qorva-server.service
# Installed, not enabled: it waits for a certificate and the administrator.
[ ! -e /etc/systemd/system/multi-user.target.wants/brisko-qorva-server.service ] \
  || fail "installing the package enabled the server"
systemd-analyze verify "$unit" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "systemd-analyze verify"; }
[ "$(/usr/games/brisko-qorva-server --version)" = "brisko-qorva-server $version (protocol brisko-qorva.v1)" ] \
  || fail "--version says: $(/usr/games/brisko-qorva-server --version 2>&1)"
# The confinement must refuse what the unit refuses, or the run below proves
# nothing.
"$src/tests/packaging/run_confined.py" --self-test "$unit" >"$work/confined.log" 2>&1 \
  || { cat "$work/confined.log"; fail "the confinement does not refuse what the unit refuses"; }
# The credentials as systemd hands them over: readable by the service's user
# alone (nobody stands in for the dynamic user).
chmod 711 "$work"
credentials="$work/credentials"
mkdir "$credentials"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=localhost \
  -keyout "$credentials/key.pem" -out "$credentials/certificate.pem" 2>"$work/openssl.log" \
  || { cat "$work/openssl.log"; fail "making a certificate"; }
fingerprint=$(openssl x509 -in "$credentials/certificate.pem" -noout -fingerprint -sha256 | sed 's/.*=//; s/://g')
chown -R 65534:65534 "$credentials"
chmod 0400 "$credentials"/*.pem
chmod 0500 "$credentials"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$src/tests/packaging/run_confined.py" "$unit" "$credentials" --listen 127.0.0.1 --port "$port" \
  2>"$work/server.log" &
server_pid=$!
deadline=$((SECONDS + 20))
until grep -q "listening on 127.0.0.1 port $port with TLS" "$work/server.log"; do
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; fail "the confined server ended at start"; }
  [ "$SECONDS" -lt "$deadline" ] || { cat "$work/server.log"; fail "the confined server did not listen within 20 s"; }
  sleep 0.05
done
# A player's game, pinning the certificate, creates a room and stays.
/usr/bin/python3 "$src/tests/packaging/server_client.py" "$port" "$fingerprint" >"$work/client.log" 2>&1 &
client_pid=$!
deadline=$((SECONDS + 20))
until grep -q '^welcomed ' "$work/client.log"; do
  kill -0 "$client_pid" 2>/dev/null || { cat "$work/client.log" "$work/server.log"; fail "the player got no room"; }
  [ "$SECONDS" -lt "$deadline" ] || { cat "$work/client.log" "$work/server.log"; fail "no room within 20 s"; }
  sleep 0.05
done
stop_started=$(date +%s%N)
kill -TERM "$server_pid"
while kill -0 "$server_pid" 2>/dev/null && [ $(( $(date +%s%N) - stop_started )) -lt 3000000000 ]; do
  sleep 0.02
done
kill -0 "$server_pid" 2>/dev/null && { cat "$work/server.log"; fail "the server still runs 3 s after SIGTERM"; }
stop_ms=$(( ($(date +%s%N) - stop_started) / 1000000 ))
code=0
wait "$server_pid" || code=$?
server_pid=""
[ "$code" -eq 0 ] || { cat "$work/server.log"; fail "the server ended with exit code $code after SIGTERM"; }
[ "$stop_ms" -le 2000 ] || { cat "$work/server.log"; fail "the server took $stop_ms ms to stop"; }
wait "$client_pid" || { cat "$work/client.log"; fail "the player's connection did not end as it should"; }
client_pid=""
grep -qx 'closed 1001 server-shutdown' "$work/client.log" \
  || { cat "$work/client.log"; fail "the player was not told of the shutdown"; }
say "the confined server served a room over TLS and stopped in $stop_ms ms"

"${apt[@]}" purge brisko-qorva brisko-qorva-server >"$work/purge.log" 2>&1 \
  || { cat "$work/purge.log"; fail "removing the packages"; }
installed=""
for gone in /usr/games/brisko-qorva /usr/games/brisko-qorva-server /etc/default/brisko-qorva-server; do
  [ ! -e "$gone" ] || fail "$gone is still there after the packages' removal"
done

say "packages $(basename "$deb") and $(basename "$server_deb") checked"
