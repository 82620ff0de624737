#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds Brisko Qorva (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
cd build/game
exec ./brisko-qorva
