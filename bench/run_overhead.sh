#!/usr/bin/env bash
# Times ./run as a new user meets it: the first `./run 中A` in a fresh clone
# of the committed tree (configure, then build quorvane-cli alone), and what
# every later `./run 中A` adds to the program's own time (hyperfine).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh

quorvane_install_missing "${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_RUN_PACKAGES[@]}" hyperfine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"

start=$(date +%s.%N)
"$work/clone/run" 中A >/dev/null 2>&1
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "first ./run 中A in a fresh clone: %.1f s\n", e - s }'

hyperfine -N --warmup 5 --runs 50 --style basic --export-csv "$work/later.csv" \
    -n "./run 中A" "$work/clone/run 中A" \
    -n "quorvane-cli 中A" "$work/clone/build/cli/quorvane-cli 中A"
# CSV columns: command,mean,stddev,median,...
awk -F, '$1 == "./run 中A" { run = $4 } $1 == "quorvane-cli 中A" { cli = $4 }
         END { printf "a later ./run 中A adds %.0f ms (median)\n", (run - cli) * 1000 }' "$work/later.csv"
