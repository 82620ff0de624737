#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package the way a maintainer does (dpkg-buildpackage, from
# a clean copy of the files git knows, so nothing lands in the repository or
# beside it), then judges it: reuse lint and the licence check on the source,
# the package's contents and dependencies, lintian --pedantic on the .deb and
# the .changes, the desktop entry's and AppStream data's validators, the
# licence the AppStream data shows against the package's copyright file, and
# finally installs it for real, runs the autopkgtest that starts the game from
# its menu entry, and removes it again, also when something failed.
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
cleanup() {
  if [ -n "$installed" ]; then
    "${apt[@]}" purge brisko-qorva >"$work/purge.log" 2>&1 \
      || { echo "could not remove the package again:"; cat "$work/purge.log"; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A stopped run (CTest's timeout, Ctrl+C) still removes the package.
trap 'exit 1' TERM INT

say() { echo "[$((SECONDS - started)) s] $*"; }
fail() { echo "FAIL after $((SECONDS - started)) s: $*"; exit 1; }

for tool in dpkg-buildpackage lintian reuse appstreamcli desktop-file-validate git; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
if dpkg-query -W -f='${Status}' brisko-qorva 2>/dev/null | grep -q "ok installed"; then
  fail "brisko-qorva is already installed here; this check installs and removes its own build, so remove it first"
fi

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
changes="$work/brisko-qorva_${version}_$arch.changes"
for file in "$deb" "$changes" "$work/brisko-qorva-dbgsym_${version}_$arch.deb"; do
  [ -f "$file" ] || fail "the build did not make $(basename "$file"): $(ls "$work")"
done

say "contents and dependencies"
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

say "lintian --pedantic"
lintian --pedantic --fail-on error,warning "$deb" "$changes" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
cat "$work/lintian.log"

say "desktop entry and AppStream data"
root="$work/root"
dpkg -x "$deb" "$root"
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

say "installing the package and starting the game from its menu entry"
installed=yes
"${apt[@]}" install "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing the package"; }
"$tree/debian/tests/start-game" || fail "the installed game"
"${apt[@]}" purge brisko-qorva >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "removing the package"; }
installed=""
[ ! -e /usr/games/brisko-qorva ] || fail "/usr/games/brisko-qorva is still there after the package's removal"

say "package $(basename "$deb") checked"
