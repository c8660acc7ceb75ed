#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The npm package in Node, each figure against its goal, in one run:
#   start     in-process, from importing the package to the first art (中A
#             through q.text), median of RUNS fresh processes; goal <= 20 ms
#   per text  20,000 texts, each drawn alone by q.text (12 random ASCII
#             letters; 6 random Chinese characters), against the native
#             library's renderText on the same texts (bench/render_each),
#             the best of 3 runs of each taken in turn; goal <= 3 x
#   process   node drawing its first art, against an empty node -e '',
#             medians (a shared machine's other work spreads the means);
#             goal <= 1.5 x
#   memory    peak resident memory of node with the 12-pixel font after its
#             first art, against the empty node; goal <= 1.5 x
# and the packed sizes. Builds the packages (tools/build_web.sh) and the
# native benchmark (build-release/); installs the packed file, which needs
# nothing from the registry.
#   bench/npm.sh [RUNS]   (default 30)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh
runs=${1:-30}

quorvane_install_missing "${QUORVANE_PACKAGES[@]}" libbenchmark-dev hyperfine time
tools/build_web.sh build-web >/dev/null
quorvane_configure build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUORVANE_WINDOW=OFF \
    -DQUORVANE_BENCHMARKS=ON
cmake --build build-release --target render_each >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packed=(build-web/npm/quorvane-[0-9]*.tgz)
(cd "$work" && echo '{ "private": true }' >package.json &&
    npm install --offline --no-audit --no-fund --silent "$OLDPWD/${packed[0]}")

# The same texts on every run: a fixed seed.
awk 'BEGIN { srand(20000); letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
             for (i = 0; i < 20000; i++) { line = ""
                 for (j = 0; j < 12; j++) line = line substr(letters, int(rand() * 52) + 1, 1)
                 print line } }' >"$work/ascii.txt"
perl -MEncode -e 'srand(20000); for (1 .. 20000) { my $line = "";
    while (length($line) < 12) { my ($row, $cell) = (0xB0 + int(rand(0x48)), 0xA1 + int(rand(94)));
        $line .= chr($row) . chr($cell) unless $row == 0xD7 && $cell > 0xF9 }
    print encode("UTF-8", decode("gb2312", $line)), "\n" }' >"$work/chinese.txt"

cat >"$work/first-art.mjs" <<'SCRIPT'
const start = performance.now();
const { createQuorvane } = await import('quorvane');
const q = await createQuorvane();
q.text('中A');
if (process.argv[2] === 'time') console.log(performance.now() - start);
SCRIPT
cat >"$work/per-text.mjs" <<'SCRIPT'
import { readFileSync } from 'node:fs';
import { createQuorvane } from 'quorvane';
const q = await createQuorvane();
const lines = readFileSync(process.argv[2], 'utf8').trimEnd().split('\n');
for (const line of lines) q.text(line);  // every glyph's cells kept, as the native run does
const start = performance.now();
for (const line of lines) q.text(line);
console.log(Math.round((performance.now() - start) * 1e6 / lines.length));
SCRIPT

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v value="$1" -v goal="$2" 'BEGIN { print (value <= goal ? "meets" : "MISSES") }'; }

echo "== In-process start: import to the first art, median of $runs processes =="
start=$(cd "$work" && for _ in $(seq "$runs"); do node first-art.mjs time; done | sort -n |
    awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
printf '%.1f ms (goal <= 20 ms: %s)\n' "$start" "$(verdict "$start" 20)"

echo "== Per text: 20,000 texts each drawn alone =="
best() { sort -n | head -1; }
for texts in ascii chinese; do
    for _ in 1 2 3; do
        build-release/bench/render_each "$work/$texts.txt" >>"$work/$texts.native"
        (cd "$work" && node per-text.mjs "$texts.txt") >>"$work/$texts.package"
    done
    native=$(best <"$work/$texts.native")
    package=$(best <"$work/$texts.package")
    times=$(ratio "$package" "$native")
    echo "$texts: package $package ns, native $native ns, ${times} x (goal <= 3 x: $(verdict "$times" 3))"
done

echo "== Process: node drawing its first art against node -e '' =="
(cd "$work" && hyperfine --warmup 3 --runs "$runs" --style basic --export-csv process.csv -N \
    -n empty "node -e ''" -n first-art "node first-art.mjs" >/dev/null)
empty=$(awk -F, '$1 == "empty" { print $4 * 1000 }' "$work/process.csv")
first=$(awk -F, '$1 == "first-art" { print $4 * 1000 }' "$work/process.csv")
times=$(ratio "$first" "$empty")
printf '%.1f ms against %.1f ms, %s x (goal <= 1.5 x: %s)\n' "$first" "$empty" "$times" "$(verdict "$times" 1.5)"

echo "== Memory: peak resident memory with the 12-pixel font against bare node =="
peak() { (cd "$work" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1); }
bare=$(peak node -e '')
drawing=$(peak node first-art.mjs)
times=$(ratio "$drawing" "$bare")
echo "$((drawing / 1024)) MB against $((bare / 1024)) MB, $times x (goal <= 1.5 x: $(verdict "$times" 1.5))"

echo "== Packed sizes =="
for file in build-web/npm/*.tgz; do
    echo "${file##*/}: $(($(stat -c %s "$file") / 1024)) KB packed"
done
echo "unpacked quorvane: $(du -sk "$work/node_modules/quorvane" | cut -f1) KB"
