#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# ./run --web [--port N] [--host HOST]: builds the web page when its sources
# changed since the last build (tools/build_web.sh, which shows its
# progress), then serves it until interrupted, printing its address, and
# opens it in the desktop's browser when there is one. The port stays the
# same from start to start (8412, or the next free one; tools/serve_web.py),
# so that shared addresses, the offline copy and an installed app keep
# working. --host 0.0.0.0 lets phones on the same network open it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=$root/build-web/site
cd "$root"

usage() {
    echo "usage: ./run --web [--port N] [--host HOST]" >&2
    exit 2
}

host=127.0.0.1
port=()
while [ $# -gt 0 ]; do
    case $1 in
    --port) [ $# -ge 2 ] || usage; port=("$2"); shift 2 ;;
    --host) [ $# -ge 2 ] || usage; host=$2; shift 2 ;;
    *) usage ;;
    esac
done

if [ ! -f "$site/index.html" ] ||
    [ -n "$(find web generation font cli tools/build_web.sh tools/make_cell_font.py resources \
        -newer "$site/index.html" -print -quit)" ]; then
    tools/build_web.sh build-web >/dev/null
fi

exec {address}< <(exec /usr/bin/python3 tools/serve_web.py --host "$host" "$site" "${port[@]}")
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
read -r url <&"$address" || exit 1
served_port=${url##*:}
served_port=${served_port%/}
if [ "$host" = 0.0.0.0 ]; then
    url=http://127.0.0.1:$served_port/
    echo "$url"
    for ip in $(hostname -I 2>/dev/null); do
        case $ip in *:*) continue ;; esac  # IPv4 ones, as a phone's address bar takes them
        echo "From a phone on the same network: http://$ip:$served_port/" >&2
    done
    echo "Anyone on this network can open the page (only the site's files are served, read-only)." >&2
else
    echo "$url"
    echo "From a phone on the same network: ./run --web --host 0.0.0.0 (anyone on the network can then open it)." >&2
fi
echo "Serving $site; Ctrl+C stops." >&2
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && command -v xdg-open >/dev/null; then
    xdg-open "$url" >/dev/null 2>&1 || true
fi
wait "$server"
