#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts Brisko Qorva from its program folder: the game opens its sounds
# relative to the working directory and its pictures beside the executable.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../lib/brisko-qorva" || exit 1
exec ./brisko-qorva "$@"
