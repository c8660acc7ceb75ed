#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# ./run --web: builds the web page when its sources changed since the last
# build (tools/build_web.sh, which shows its progress), then serves it on
# 127.0.0.1 until interrupted, printing its address, and opens it in the
# desktop's browser when there is one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=$root/build-web/site
cd "$root"

if [ ! -f "$site/index.html" ] ||
    [ -n "$(find web generation font tools/build_web.sh -newer "$site/index.html" -print -quit)" ]; then
    tools/build_web.sh build-web >/dev/null
fi

exec {address}< <(exec /usr/bin/python3 tools/serve_web.py "$site")
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
read -r url <&"$address"
echo "$url"
echo "Serving $site; Ctrl+C stops." >&2
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && command -v xdg-open >/dev/null; then
    xdg-open "$url" >/dev/null 2>&1 || true
fi
wait "$server"
