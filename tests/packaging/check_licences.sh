#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks that the source tells one story about its licences, so that a
# software centre, Debian and the REUSE tools all show what the files say:
#  - the AppStream data's project licence is the licence debian/copyright
#    gives the whole source ("Files: *"), and its metadata licence the one
#    debian/copyright gives the AppStream file;
#  - every file's SPDX licence line, and every licence .reuse/dep5 gives a
#    file, names the licence debian/copyright gives that file (the last
#    "Files:" paragraph that matches it, as DEP-5 reads);
#  - every licence named has its text in LICENSES/.
# Needs nothing but bash and the source tree. Without git (as in the package
# build) it reads every file except the build trees that .gitignore names.
#   Usage: check_licences.sh <source-dir>
set -euo pipefail
src=$(readlink -f "$1")
cd "$src"
app_id=io.github.brisko_qorva.brisko_qorva
metainfo=packaging/$app_id.metainfo.xml
# Put together, so that this file's own text holds no licence line but its own.
tag="SPDX-License""-Identifier:"

problems=0
problem() {
  echo "DISAGREE: $*"
  problems=$((problems + 1))
}

# "pattern<TAB>licence" for every pattern of every "Files:" paragraph of a
# DEP-5 file, in the file's order.
dep5_patterns() {
  awk 'BEGIN { RS = ""; FS = "\n" }
  {
    files = ""; licence = ""; in_files = 0
    for (i = 1; i <= NF; i++) {
      line = $i
      if (line ~ /^#/) continue
      if (line ~ /^Files:/) { sub(/^Files:[ \t]*/, "", line); files = line; in_files = 1; continue }
      if (in_files && line ~ /^[ \t]/) { files = files " " line; continue }
      in_files = 0
      if (line ~ /^License:/) { sub(/^License:[ \t]*/, "", line); sub(/[ \t]+$/, "", line); licence = line }
    }
    if (files == "") next
    n = split(files, patterns, /[ \t]+/)
    for (j = 1; j <= n; j++) if (patterns[j] != "") print patterns[j] "\t" licence
  }' "$1"
}

# Sets `found` to the licence the last matching pattern gives `file`, or to
# nothing. In DEP-5 "*" matches any characters, "/" included, as bash's
# [[ == ]] does.
licence_of() {
  local file=$1 patterns=$2 pattern licence
  found=""
  while IFS=$'\t' read -r pattern licence; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    if [[ -n $pattern && $file == $pattern ]]; then found=$licence; fi
  done <<<"$patterns"
}

[ -f debian/copyright ] || { echo "no debian/copyright in $src"; exit 1; }
[ -f "$metainfo" ] || { echo "no $metainfo in $src"; exit 1; }
copyright=$(dep5_patterns debian/copyright)
reuse_dep5=""
[ -f .reuse/dep5 ] && reuse_dep5=$(dep5_patterns .reuse/dep5)

program=$(awk -F'\t' '$1 == "*" { print $2; exit }' <<<"$copyright")
[ -n "$program" ] || { echo "debian/copyright has no \"Files: *\" paragraph with a licence"; exit 1; }
used=("$program")

project=$(sed -n 's:.*<project_license>[[:space:]]*\([^<]*[^<[:space:]]\)[[:space:]]*</project_license>.*:\1:p' "$metainfo")
[ "$project" = "$program" ] \
  || problem "$metainfo: project_license is '$project', debian/copyright gives the source $program"
metadata=$(sed -n 's:.*<metadata_license>[[:space:]]*\([^<]*[^<[:space:]]\)[[:space:]]*</metadata_license>.*:\1:p' "$metainfo")
licence_of "$metainfo" "$copyright"
[ "$metadata" = "$found" ] \
  || problem "$metainfo: metadata_license is '$metadata', debian/copyright gives the file $found"

if [ -e .git ] && command -v git >/dev/null; then
  list_files() { git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -f "$f" ] && printf '%s\n' "$f"; done; }
else
  list_files() {
    find . \( -name .git -o -name build -o -name 'build-*' -o -path './obj-*' -o -path ./debian/.debhelper \
      -o -path ./debian/tmp -o -path ./debian/brisko-qorva -o -path ./debian/brisko-qorva-dbgsym \) -prune \
      -o -type f -print | sed 's:^\./::' | LC_ALL=C sort
  }
fi

mapfile -t files < <(list_files)
# Each file's licence lines, from one grep over them all: the file's name,
# a NUL, then the line's licence. Binary files carry none.
declare -A named=()
while IFS= read -r -d '' file && IFS= read -r line; do
  named[$file]+="${line#"$tag"} "
done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -I -o -Z -H "${tag}[[:space:]]*[A-Za-z0-9.+-]*" -- || true)

for file in "${files[@]}"; do
  licence_of "$file" "$copyright"
  expected=$found
  licence_of "$file" "$reuse_dep5"
  if [ -n "$found" ]; then
    [ "$found" = "$expected" ] || problem "$file: .reuse/dep5 gives $found, debian/copyright ${expected:-nothing}"
    used+=("$found")
  fi
  for licence in ${named[$file]:-}; do
    [ "$licence" = "$expected" ] \
      || problem "$file: its licence line names $licence, debian/copyright gives ${expected:-nothing}"
    used+=("$licence")
  done
done

for licence in $(printf '%s\n' "${used[@]}" | sort -u); do
  [ -f "LICENSES/$licence.txt" ] || problem "LICENSES/$licence.txt is missing"
done

if [ "$problems" -gt 0 ]; then
  echo "FAIL: $problems disagreement(s) about licences"
  exit 1
fi
echo "${#files[@]} files: the source is $program everywhere it says so, the AppStream data $metadata"
