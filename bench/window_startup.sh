#!/usr/bin/env bash
# Times the window's start-up against an empty Qt window of the same size,
# side by side in one run on a virtual X screen: from starting the program
# until it first draws into its window (bench/startup/first_paint), RUNS
# times each, alternating, after one warm-up run each. Prints every time,
# the medians and their ratio (goal: quorvane within 1.2x the empty window).
#   bench/window_startup.sh [RUNS]      (default 15)
# Builds quorvane in Release into build-startup/ and runs it from a scratch
# installation that already holds its font file, as on every start after
# the first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-15}

if [ -z "${QUORVANE_ON_VIRTUAL_SCREEN:-}" ]; then
    source tools/setup.sh
    quorvane_install_missing "${QUORVANE_PACKAGES[@]}" libxcb1-dev libxcb-damage0-dev
    quorvane_build build-startup -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF >/dev/null
    cmake -S bench/startup -B build-startup/helpers -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-startup/helpers --parallel "$(nproc)" >/dev/null
    exec env QUORVANE_ON_VIRTUAL_SCREEN=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$runs"
fi

export QT_QPA_PLATFORM=xcb
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install build-startup --prefix "$scratch" >/dev/null
helpers=build-startup/helpers
quorvane=("$scratch/bin/quorvane")
empty=("$helpers/empty_window")

# The first start writes the font file and fills the caches.
"$helpers/first_paint" "${quorvane[@]}" >/dev/null 2>&1
"$helpers/first_paint" "${empty[@]}" >/dev/null 2>&1

times_quorvane=()
times_empty=()
for ((i = 1; i <= runs; i++)); do
    times_quorvane+=("$("$helpers/first_paint" "${quorvane[@]}" 2>/dev/null)")
    times_empty+=("$("$helpers/first_paint" "${empty[@]}" 2>/dev/null)")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
median_quorvane=$(median "${times_quorvane[@]}")
median_empty=$(median "${times_empty[@]}")

echo "== From start to the window's first drawing, ms ($runs runs each, alternating) =="
echo "quorvane:     ${times_quorvane[*]}"
echo "empty window: ${times_empty[*]}"
echo "== Medians =="
printf '%-14s %7.1f ms\n' quorvane "$median_quorvane" "empty window" "$median_empty"
awk -v q="$median_quorvane" -v e="$median_empty" 'BEGIN { printf "ratio          %7.2fx (goal <= 1.2x)\n", q / e }'
