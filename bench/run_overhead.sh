#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times ./run as a new user meets it: the first `./run 中A` in a fresh clone
# of the committed tree (configure, then build quorvane-cli alone), against
# the compile of a one-window Qt program, and what every later `./run 中A`
# adds to the program's own time (hyperfine).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh

quorvane_install_missing "${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_RUN_PACKAGES[@]}" hyperfine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"

# seconds COMMAND...: runs the command, its output dropped, and prints how
# long it took.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }'
}

first=$(seconds "$work/clone/run" 中A)
# The yardstick, measured in the same run so that the machine's load counts
# alike: compiling and linking a one-window Qt program as the build does.
read -ra qt_cflags <<<"$(pkg-config --cflags Qt6Widgets)"
read -ra qt_libs <<<"$(pkg-config --libs Qt6Widgets)"
qt=$(seconds g++ -std=c++20 -O2 -g -fPIC "${qt_cflags[@]}" bench/startup/empty_window.cpp -o "$work/empty_window" \
    "${qt_libs[@]}")
awk -v f="$first" -v q="$qt" 'BEGIN {
    printf "first ./run 中A in a fresh clone: %.1f s, %.1f × compiling a one-window Qt program (%.1f s)\n", f, f / q, q
}'

hyperfine -N --warmup 5 --runs 50 --style basic --export-csv "$work/later.csv" \
    -n "./run 中A" "$work/clone/run 中A" \
    -n "quorvane-cli 中A" "$work/clone/build/cli/quorvane-cli 中A"
# CSV columns: command,mean,stddev,median,...
awk -F, '$1 == "./run 中A" { run = $4 } $1 == "quorvane-cli 中A" { cli = $4 }
         END { printf "a later ./run 中A adds %.0f ms (median)\n", (run - cli) * 1000 }' "$work/later.csv"
