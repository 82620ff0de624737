#!/usr/bin/env bash
# Builds Brisko Qorva (installing what it needs) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
cd build
ctest --output-on-failure --timeout 900 "$@"
