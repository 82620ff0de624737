#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The page's unit tests: bundled for Node.js with esbuild, then run by Node's
# test runner. Usage: run.sh ESBUILD NODE OUTPUT_DIR
set -eu
esbuild=$1 node=$2 out=$3
here=$(dirname "$0")
rm -rf "$out"
# hash.js comes from Debian's folder of Node.js libraries and asks for Node's
# own assert with require(), which an ES module has only when given one.
NODE_PATH=/usr/share/nodejs "$esbuild" --log-level=warning --bundle --platform=node --format=esm --target=node18 \
  --banner:js="import { createRequire } from 'node:module'; const require = createRequire(import.meta.url);" \
  --outdir="$out" --out-extension:.js=.mjs "$here"/*.test.ts
exec "$node" --test "$out"/*.test.mjs
