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

# measure COMMAND...: runs the command, its output dropped, and prints the
# seconds it took and the processor seconds (user and system) that it and
# its children used.
measure() {
    local TIMEFORMAT='%R %U %S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.1f %.1f", $1, $2 + $3 }'
}

read -r load _ </proc/loadavg
read -r first first_cpu <<<"$(measure "$work/clone/run" 中A)"
# The yardstick, measured in the same run so that the machine's load counts
# alike: compiling and linking a one-window Qt program as the build does.
read -ra qt_cflags <<<"$(pkg-config --cflags Qt6Widgets)"
read -ra qt_libs <<<"$(pkg-config --libs Qt6Widgets)"
read -r qt qt_cpu <<<"$(measure g++ -std=c++20 -O2 -g -fPIC "${qt_cflags[@]}" bench/startup/empty_window.cpp \
    -o "$work/empty_window" "${qt_libs[@]}")"
read -r load_after _ </proc/loadavg
awk -v f="$first" -v fc="$first_cpu" -v q="$qt" -v qc="$qt_cpu" -v l="$load" -v la="$load_after" 'BEGIN {
    printf "first ./run 中A in a fresh clone: %.1f s, %.1f × compiling a one-window Qt program (%.1f s)\n", f, f / q, q
    printf "processor time (user + system): %.1f s, %.1f × the Qt program'"'"'s %.1f s\n", fc, fc / qc, qc
    printf "load average: %s before, %s after\n", l, la
}'

hyperfine -N --warmup 5 --runs 50 --style basic --export-csv "$work/later.csv" \
    -n "./run 中A" "$work/clone/run 中A" \
    -n "quorvane-cli 中A" "$work/clone/build/cli/quorvane-cli 中A"
# CSV columns: command,mean,stddev,median,...
awk -F, '$1 == "./run 中A" { run = $4 } $1 == "quorvane-cli 中A" { cli = $4 }
         END { printf "a later ./run 中A adds %.0f ms (median)\n", (run - cli) * 1000 }' "$work/later.csv"
