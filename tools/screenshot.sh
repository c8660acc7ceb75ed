#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Takes the README's screenshot of the window: opens it on a virtual screen
# of exactly its size, types 中A (or TEXT), clicks 生成点阵字符 and saves the
# screen.
#   tools/screenshot.sh [BUILD_DIR] [OUTPUT.png] [TEXT]
# Installs what it needs of xvfb, xauth, xdotool and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build}")
output=$(realpath -m "${2:-$root/docs/window.png}")
text=${3:-中A}

if [ -z "${QUORVANE_ON_VIRTUAL_SCREEN:-}" ]; then
    source "$root/tools/setup.sh"
    quorvane_install_missing xvfb xauth xdotool imagemagick
    exec env QUORVANE_ON_VIRTUAL_SCREEN=1 xvfb-run -a -s "-screen 0 767x314x24" "$0" "$build" "$output" "$text"
fi

# The font file is written beside the program at its first start; a scratch
# installation keeps the build tree as it was.
scratch=$(mktemp -d)
trap 'kill "$window" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch" >/dev/null
QT_QPA_PLATFORM=xcb "$scratch/bin/quorvane" &
window=$!

id=""
for _ in $(seq 50); do
    id=$(xdotool search --sync --onlyvisible --name '^Quorvane' 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.2
done
[ -n "$id" ] || { echo "screenshot: the window did not open" >&2; exit 1; }

# Positions inside the window, from Unit1.ui: edt1 and btn1 sit in grp3 at (8, 8).
click() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.3; }
click $((8 + 137 + 50)) $((8 + 16 + 10))
xdotool type --delay 100 "$text"
click $((8 + 505 + 57)) $((8 + 12 + 17))
xdotool mousemove 760 5  # out of the way of the art
sleep 0.5
mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "screenshot: $output" >&2
