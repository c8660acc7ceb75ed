#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web page's speed in Debian's headless chromium under Fast 4G and a CPU
# 4 times slower, medians of RUNS fresh profiles (default 5):
#   (a) navigation to the first art shown
#   (b) the same for a limit page that fetches the same files and shows the
#       same art precomputed; goal (a) <= 1.3 x (b)
#   (c) bytes transferred before the first art; goal <= 700 kB
#   (d) keystroke to the new art painted, and the art in the same frame as
#       the text box's echo of the key; beside it the same for a bare text
#       box, the browser's own share; goal: the page's at most 1.15 x that
# Builds the page first (tools/build_web.sh) and serves it as ./run --web
# does, gzip-compressed.
#   bench/web.sh [RUNS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh
quorvane_install_missing "${QUORVANE_WEB_TEST_PACKAGES[@]}"
site=$(tools/build_web.sh build-web 2>/dev/null)
exec /usr/bin/python3 bench/web.py "$site" "${1:-5}"
