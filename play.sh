#!/usr/bin/env bash
# Builds Brisko Qorva (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
cd build/game
exec ./brisko-qorva
