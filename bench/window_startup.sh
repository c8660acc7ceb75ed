#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times the window's start-up against an empty Qt window of the same size,
# side by side in one run on a virtual X screen: from starting the program
# until it first draws into its window (bench/startup/first_paint), RUNS
# times each, alternating, after one warm-up run each. Prints every time,
# the medians and their ratios, and the same for the processor time the
# programs used until then. It also times the empty window holding one
# line of Chinese text, the least any window with a Chinese caption has to
# do (goal: quorvane within 1.1x that window).
#   bench/window_startup.sh [RUNS [OTHER_BUILD]]      (default 15 runs)
# Builds quorvane in Release into build-startup/ and runs it from a scratch
# installation that already holds its font file, as on every start after
# the first. OTHER_BUILD, a build tree of another version of quorvane (in
# Release, built), is installed and timed in the same alternation, as
# "other": the way to compare two versions on a busy machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-15}
other_build=${2:+$(realpath "$2")}

if [ -z "${QUORVANE_ON_VIRTUAL_SCREEN:-}" ]; then
    source tools/setup.sh
    quorvane_install_missing "${QUORVANE_PACKAGES[@]}" libxcb1-dev libxcb-damage0-dev
    quorvane_build build-startup -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake -S bench/startup -B build-startup/helpers -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-startup/helpers --parallel "$(nproc)" >/dev/null
    exec env QUORVANE_ON_VIRTUAL_SCREEN=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$runs" ${other_build:+"$other_build"}
fi

export QT_QPA_PLATFORM=xcb
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install build-startup --prefix "$scratch" >/dev/null
helpers=build-startup/helpers
quorvane=("$scratch/bin/quorvane")
empty=("$helpers/empty_window")
label=("$helpers/empty_window" --label)
names=(quorvane empty label)
if [ -n "$other_build" ]; then
    cmake --install "$other_build" --prefix "$scratch/other" >/dev/null
    other=("$scratch/other/bin/quorvane")
    names+=(other)
fi

# The first start writes the font file and fills the caches.
"$helpers/first_paint" "${quorvane[@]}" >/dev/null 2>&1
"$helpers/first_paint" "${empty[@]}" >/dev/null 2>&1
"$helpers/first_paint" "${label[@]}" >/dev/null 2>&1
[ -z "$other_build" ] || "$helpers/first_paint" "${other[@]}" >/dev/null 2>&1

# Each run prints the time to the first drawing and the processor time
# used by then, both in ms.
run() { "$helpers/first_paint" "$@" 2>/dev/null; }
for ((i = 1; i <= runs; i++)); do
    echo "quorvane $(run "${quorvane[@]}")"
    echo "empty $(run "${empty[@]}")"
    echo "label $(run "${label[@]}")"
    [ -z "$other_build" ] || echo "other $(run "${other[@]}")"
done >"$scratch/times"

# median NAME COLUMN
median() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' "$scratch/times" | sort -n |
        awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
declare -A title=([quorvane]="quorvane" [empty]="empty window" [label]="with a label" [other]="other build")
declare -A wall cpu
for name in "${names[@]}"; do
    wall[$name]=$(median "$name" 2)
    cpu[$name]=$(median "$name" 3)
done

echo "== From start to the window's first drawing ($runs runs each, alternating): wall ms / CPU ms =="
for name in "${names[@]}"; do
    printf '%-13s %s\n' "${title[$name]}:" "$(awk -v name="$name" '$1 == name { printf "%s/%s ", $2, $3 }' "$scratch/times")"
done
echo "== Medians =="
printf '%-14s %8s %8s\n' "" "wall ms" "CPU ms"
for name in "${names[@]}"; do
    printf '%-14s %8.1f %8.1f\n' "${title[$name]}" "${wall[$name]}" "${cpu[$name]}"
done
echo "quorvane / empty window:     $(ratio "${wall[quorvane]}" "${wall[empty]}")x wall, $(ratio "${cpu[quorvane]}" "${cpu[empty]}")x CPU"
echo "with a label / empty window: $(ratio "${wall[label]}" "${wall[empty]}")x wall, $(ratio "${cpu[label]}" "${cpu[empty]}")x CPU"
echo "quorvane / with a label:     $(ratio "${wall[quorvane]}" "${wall[label]}")x wall (goal <= 1.1x), $(ratio "${cpu[quorvane]}" "${cpu[label]}")x CPU"
if [ -n "$other_build" ]; then
    echo "other build / with a label:  $(ratio "${wall[other]}" "${wall[label]}")x wall, $(ratio "${cpu[other]}" "${cpu[label]}")x CPU"
    echo "quorvane / other build:      $(ratio "${wall[quorvane]}" "${wall[other]}")x wall, $(ratio "${cpu[quorvane]}" "${cpu[other]}")x CPU"
fi
