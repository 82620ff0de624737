#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The licence check against small source trees: one where everything agrees,
# which it must pass, and one for each way the AppStream data, debian/copyright,
# .reuse/dep5 and the files' licence lines can disagree, each of which it must
# fail, naming the file at fault.
#   Usage: check_licences_test.sh <check_licences.sh>
set -euo pipefail
check=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
app_id=io.github.brisko_qorva.brisko_qorva
# Put together, so that the fixtures' licence lines are not taken for this
# file's own.
tag="SPDX-License""-Identifier:"

# A tree in which everything agrees; the cases below change one thing in it.
make_tree() {
  local tree=$1
  mkdir -p "$tree"/{debian,.reuse,packaging,src,docs,LICENSES}
  cat >"$tree/debian/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Example

Files: *
Copyright: 2026 The Brisko Qorva developers
License: GPL-3.0-or-later

Files: packaging/$app_id.metainfo.xml
Copyright: 2026 The Brisko Qorva developers
License: CC0-1.0

License: GPL-3.0-or-later
 The licence's text.

License: CC0-1.0
 The licence's text.
EOF
  cat >"$tree/.reuse/dep5" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

# Pictures cannot carry a comment.
Files: docs/*.png
Copyright: 2026 The Brisko Qorva developers
License: GPL-3.0-or-later
EOF
  cat >"$tree/packaging/$app_id.metainfo.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!--
$tag CC0-1.0
-->
<component type="desktop-application">
  <metadata_license>CC0-1.0</metadata_license>
  <project_license>GPL-3.0-or-later</project_license>
</component>
EOF
  printf '// %s GPL-3.0-or-later\nint main() { return 0; }\n' "$tag" >"$tree/src/main.cpp"
  printf '\211PNG\r\n\032\n\0\0\0\rIHDR' >"$tree/docs/shot.png"
  : >"$tree/LICENSES/GPL-3.0-or-later.txt"
  : >"$tree/LICENSES/CC0-1.0.txt"
}

failures=0
# expect <case> <pass|fail> [text the output must hold]; the tree is $tree.
expect() {
  local name=$1 outcome=$2 said=${3:-} output status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  if [ "$outcome" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL: $name: the check failed on a tree that agrees:"; echo "$output"; failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [ "$status" -eq 0 ]; then
    echo "FAIL: $name: the check passed:"; echo "$output"; failures=$((failures + 1))
  elif [ -n "$said" ] && ! grep -qF -- "$said" <<<"$output"; then
    echo "FAIL: $name: the output does not say \"$said\":"; echo "$output"; failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

n=0
# Each case: its name, what the check must do, what it must name, and the
# change to the agreeing tree.
while IFS='|' read -r name outcome said change; do
  [ -n "$name" ] || continue
  n=$((n + 1))
  tree="$work/$n"
  make_tree "$tree"
  (cd "$tree" && eval "$change")
  expect "$name" "$outcome" "$said"
done <<EOF
everything agrees|pass||true
AppStream calls the game proprietary|fail|project_license is 'LicenseRef-proprietary'|sed -i 's:>GPL-3.0-or-later<:>LicenseRef-proprietary<:' packaging/$app_id.metainfo.xml
debian/copyright gives the source another licence|fail|src/main.cpp|sed -i '0,/GPL-3.0-or-later/s//MIT/' debian/copyright
a file's licence line names another licence|fail|src/main.cpp: its licence line names MIT|sed -i 's/GPL-3.0-or-later/MIT/' src/main.cpp
.reuse/dep5 gives a file another licence|fail|docs/shot.png: .reuse/dep5 gives MIT|sed -i 's/GPL-3.0-or-later/MIT/' .reuse/dep5
the AppStream data's own licence differs from its line|fail|metadata_license is 'MIT'|sed -i 's:<metadata_license>CC0-1.0<:<metadata_license>MIT<:' packaging/$app_id.metainfo.xml
a licence's text is missing|fail|LICENSES/CC0-1.0.txt|rm LICENSES/CC0-1.0.txt
EOF

if [ "$failures" -gt 0 ]; then
  echo "FAIL: $failures of $n cases"
  exit 1
fi
echo "all $n cases as expected"
