#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds Brisko Qorva (installing what it needs) and runs every test: the
# release build's suite, the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of each fuzzer.
#   Usage: ./test.sh [ctest arguments...]   (they apply to both suites)
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/install-test-deps.sh
tools/build.sh
(cd build && ctest --output-on-failure --timeout 900 "$@")
tools/sanitize.sh "$@"
tools/fuzz.sh 60
