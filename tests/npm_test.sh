#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The npm packages that tools/build_web.sh packs, installed from their .tgz
# files into a scratch folder beside what the tests take from the npm
# registry (typescript, koishi, @koishijs/plugin-mock; kept in a cache
# folder beside it, so that a rerun is quick), then tested with Node's own
# test runner against quorvane-cli, and a typed program compiled with tsc.
#   tests/npm_test.sh PACKED_FOLDER QUORVANE_CLI SCRATCH
# Exits 77 (skipped) when the packages have not been built.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
packed=$(realpath -m "$1")
cli=$(realpath "$2")
scratch=$(realpath -m "$3")
shopt -s nullglob
library=("$packed"/quorvane-[0-9]*.tgz)
plugin=("$packed"/koishi-plugin-quorvane-[0-9]*.tgz)
if [ ${#library[@]} -ne 1 ] || [ ${#plugin[@]} -ne 1 ]; then
    echo "skipped: no packed npm packages in $packed (tools/build_web.sh packs them)"
    exit 77
fi

# The packed files are installed afresh: a rebuilt one keeps its name.
mkdir -p "$scratch"
cd "$scratch"
rm -rf package.json package-lock.json node_modules/quorvane node_modules/koishi-plugin-quorvane
echo '{ "private": true }' >package.json
if ! npm install --no-audit --no-fund --prefer-offline --loglevel=error --cache "$scratch/../npm-cache" \
        "${library[0]}" "${plugin[0]}" typescript@5 koishi@4 @koishijs/plugin-mock@2 >npm-install.log 2>&1; then
    cat npm-install.log
    echo "npm install failed (above): these tests install typescript, koishi and @koishijs/plugin-mock" \
        "from the npm registry npm is configured with, which must be reachable" >&2
    exit 1
fi
cp "$here"/npm/* .

node_modules/.bin/tsc --strict --noEmit --module nodenext --moduleResolution nodenext --target es2022 \
    typed.mts typed.cts
QUORVANE_CLI=$cli node --test library.test.mjs library.test.cjs koishi.test.cjs
