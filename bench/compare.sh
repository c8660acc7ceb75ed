#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times quorvane-cli against figlet, toilet and cat on the same input, side
# by side in one run, and prints the ratios:
#   batch     20,000 lines of 12 random ASCII letters on standard input,
#             also drawn --vertical (the same characters, one block each),
#             and 20,000 lines of 6 random GB2312 ideographs: each against
#             cat writing the same art (52 MB either way), the ASCII batch
#             against figlet, the Chinese one against the ASCII one; both
#             again at --size 16 (92 MB)
#   cores     200,000 lines of ASCII letters on 1, 2, 4, 8 … cores and on
#             every core (taskset), beside cat writing the same art, and
#             the peak resident memory of a 1,000,000-line batch; and
#             the machine's own bound: two one-core batches run at once,
#             each on a core of its own, take longer than one alone where
#             the cores share caches or memory bandwidth, and half that
#             time is the least a batch split over two cores can take
#   one-shot  quorvane-cli 点阵文字 against figlet Hello, process time and
#             peak resident memory and page faults (perf stat)
#   memory    peak resident memory for one 50 MB line on standard input, and
#             for every code point, one a line; and for all 240,000 batch
#             letters as one line drawn --vertical and --wrap 12
# then runs the library benchmarks. Builds in Release into build-release/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh

quorvane_install_missing "${QUORVANE_PACKAGES[@]}" libbenchmark-dev figlet toilet hyperfine time linux-perf
quorvane_build build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUORVANE_WINDOW=OFF -DQUORVANE_BENCHMARKS=ON >/dev/null
cli=$PWD/build-release/cli/quorvane-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same 20,000 lines on every run: a fixed seed.
awk 'BEGIN { srand(20000); letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
             for (i = 0; i < 20000; i++) { line = ""
                 for (j = 0; j < 12; j++) line = line substr(letters, int(rand() * 52) + 1, 1)
                 print line } }' >"$work/lines.txt"

# Input reading: one line of 50 MB. The glyph cells: every code point but
# the surrogates and the line endings, one a line.
head -c 50000000 /dev/zero | tr '\0' a >"$work/long-line.txt"
perl -CO -e 'no warnings; for my $c (0 .. 0x10FFFF) {
    next if ($c >= 0xD800 && $c <= 0xDFFF) || $c == 10 || $c == 13; print chr($c), "\n" }' >"$work/every-character.txt"
tr -d '\n' <"$work/lines.txt" >"$work/one-line.txt"
# Six ideographs a line from GB2312's rows 16 to 87 (row 55 ends at D7F9).
perl -MEncode -e 'srand(20000); for (1 .. 20000) { my $line = "";
    while (length($line) < 12) { my ($row, $cell) = (0xB0 + int(rand(0x48)), 0xA1 + int(rand(94)));
        $line .= chr($row) . chr($cell) unless $row == 0xD7 && $cell > 0xF9 }
    print encode("UTF-8", decode("gb2312", $line)), "\n" }' >"$work/chinese.txt"
for _ in $(seq 10); do cat "$work/lines.txt"; done >"$work/lines-200000.txt"
for _ in $(seq 5); do cat "$work/lines-200000.txt"; done >"$work/lines-1000000.txt"
"$cli" <"$work/lines.txt" >"$work/ascii-art.txt"
"$cli" <"$work/chinese.txt" >"$work/chinese-art.txt"
"$cli" --size 16 <"$work/lines.txt" >"$work/ascii-art-16.txt"
"$cli" --size 16 <"$work/chinese.txt" >"$work/chinese-art-16.txt"
"$cli" <"$work/lines-200000.txt" >"$work/ascii-art-200000.txt"

echo "== Batch: 20,000 lines of 12 ASCII letters, or of 6 Chinese characters =="
hyperfine --warmup 2 --runs 20 --style basic --export-csv "$work/batch.csv" \
    -n quorvane-cli "$cli <$work/lines.txt >/dev/null" \
    -n "quorvane-cli Chinese" "$cli <$work/chinese.txt >/dev/null" \
    -n "cat ASCII art" "cat $work/ascii-art.txt >/dev/null" \
    -n "cat Chinese art" "cat $work/chinese-art.txt >/dev/null" \
    -n "quorvane-cli --size 16" "$cli --size 16 <$work/lines.txt >/dev/null" \
    -n "quorvane-cli --size 16 Chinese" "$cli --size 16 <$work/chinese.txt >/dev/null" \
    -n "cat ASCII art 16" "cat $work/ascii-art-16.txt >/dev/null" \
    -n "cat Chinese art 16" "cat $work/chinese-art-16.txt >/dev/null" \
    -n "quorvane-cli --vertical" "$cli --vertical <$work/lines.txt >/dev/null" \
    -n figlet "figlet <$work/lines.txt >/dev/null" \
    -n "toilet -f mono12" "toilet -f mono12 <$work/lines.txt >/dev/null"

echo "== Cores: 200,000 lines of 12 ASCII letters =="
# 1, 2, 4, 8 … cores below the machine's count, then all of them.
core_counts=()
for ((cores = 1; cores < $(nproc); cores *= 2)); do core_counts+=("$cores"); done
core_counts+=("$(nproc)")
core_runs=()
for cores in "${core_counts[@]}"; do
    core_runs+=(-n "$cores cores" "taskset -c 0-$((cores - 1)) $cli <$work/lines-200000.txt >/dev/null")
done
hyperfine --warmup 1 --runs 9 --style basic --export-csv "$work/cores.csv" "${core_runs[@]}" \
    -n "cat of the art of the cores runs" "cat $work/ascii-art-200000.txt >/dev/null" \
    -n "two one-core batches at once" "taskset -c 0 $cli <$work/lines-200000.txt >/dev/null &
        taskset -c 1 $cli <$work/lines-200000.txt >/dev/null; wait"

echo "== One-shot =="
hyperfine --warmup 20 --runs 300 -N --style basic --export-csv "$work/once.csv" \
    -n "quorvane-cli 点阵文字" "$cli 点阵文字" \
    -n "figlet Hello" "figlet Hello"

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
# peak_kb_reading FILE [OPTION...]: quorvane-cli with the options, reading FILE.
peak_kb_reading() { /usr/bin/time -f '%M' "$cli" "${@:2}" <"$1" 2>&1 >/dev/null | tail -n 1; }
# Page faults of one run, the mean of 50; perf prints CSV with -x.
page_faults() { perf stat -x, -r 50 -e page-faults "$@" 2>&1 >/dev/null | awk -F, '{ printf "%d", $1 }'; }

# CSV columns: command,mean,stddev,median,user,system,min,max. Medians: a
# run the host slows now and then moves a mean by more than the ratios'
# margins.
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$1"; }
cpu() { awk -F, -v name="$2" '$1 == name { print $5 + $6 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.2f ms", s * 1000 }'; }

quorvane_batch=$(median "$work/batch.csv" quorvane-cli)
chinese_batch=$(median "$work/batch.csv" "quorvane-cli Chinese")
cat_ascii=$(median "$work/batch.csv" "cat ASCII art")
cat_chinese=$(median "$work/batch.csv" "cat Chinese art")
ascii_16=$(median "$work/batch.csv" "quorvane-cli --size 16")
chinese_16=$(median "$work/batch.csv" "quorvane-cli --size 16 Chinese")
cat_ascii_16=$(median "$work/batch.csv" "cat ASCII art 16")
cat_chinese_16=$(median "$work/batch.csv" "cat Chinese art 16")
every_core=$(median "$work/cores.csv" "$(nproc) cores")
one_core=$(median "$work/cores.csv" "1 cores")
cat_cores=$(median "$work/cores.csv" "cat of the art of the cores runs")
best_cores=$(for cores in "${core_counts[@]}"; do median "$work/cores.csv" "$cores cores"; done | sort -g | head -n 1)
two_at_once=$(median "$work/cores.csv" "two one-core batches at once")
vertical_batch=$(median "$work/batch.csv" "quorvane-cli --vertical")
figlet_batch=$(median "$work/batch.csv" figlet)
toilet_batch=$(median "$work/batch.csv" "toilet -f mono12")
quorvane_once=$(cpu "$work/once.csv" "quorvane-cli 点阵文字")
figlet_once=$(cpu "$work/once.csv" "figlet Hello")

echo "== Summary =="
for cores in "${core_counts[@]}"; do
    printf '%-46s %s\n' "200,000 lines on $cores cores" "$(ms "$(median "$work/cores.csv" "$cores cores")")"
done
printf '%-46s %s\n' \
    "batch, quorvane-cli" "$(ms "$quorvane_batch") ($(ratio "$quorvane_batch" "$cat_ascii")x cat of its art, $(ms "$cat_ascii"); goal <= 2x)" \
    "batch, quorvane-cli, Chinese" "$(ms "$chinese_batch") ($(ratio "$chinese_batch" "$cat_chinese")x cat of its art, $(ms "$cat_chinese"); goal <= 2x)" \
    "batch, Chinese against ASCII" "$(ratio "$chinese_batch" "$quorvane_batch")x (goal <= 1.3x)" \
    "batch, --size 16" "$(ms "$ascii_16") ($(ratio "$ascii_16" "$cat_ascii_16")x cat of its art, $(ms "$cat_ascii_16"); goal <= 2x)" \
    "batch, --size 16, Chinese" "$(ms "$chinese_16") ($(ratio "$chinese_16" "$cat_chinese_16")x cat of its art, $(ms "$cat_chinese_16"); goal <= 2x)" \
    "batch, --size 16, Chinese against ASCII" "$(ratio "$chinese_16" "$ascii_16")x (goal <= 1.3x)" \
    "batch, quorvane-cli --vertical" "$(ms "$vertical_batch") ($(ratio "$vertical_batch" "$quorvane_batch")x the default)" \
    "batch, figlet" "$(ms "$figlet_batch") ($(ratio "$figlet_batch" "$quorvane_batch")x quorvane-cli; goal >= 20x)" \
    "batch, toilet -f mono12" "$(ms "$toilet_batch") ($(ratio "$toilet_batch" "$quorvane_batch")x quorvane-cli)" \
    "200,000 lines, every core ($(nproc))" "$(ms "$every_core") ($(ratio "$every_core" "$best_cores")x the best count, $(ms "$best_cores"); goal <= 1.1x)" \
    "200,000 lines, every core against cat" "$(ratio "$every_core" "$cat_cores")x cat of its art, $(ms "$cat_cores") (goal <= 1.5x)" \
    "200,000 lines, one core" "$(ms "$one_core") ($(ratio "$every_core" "$one_core")x on every core)" \
    "the best two cores can do here" "$(ratio "$two_at_once" "$(awk -v t="$one_core" 'BEGIN { print 2 * t }')")x one core: two one-core batches at once take $(ms "$two_at_once")" \
    "peak resident memory, 1,000,000 lines, every core" "$(peak_kb_reading "$work/lines-1000000.txt") KB (goal <= 16384 KB)" \
    "one-shot process time, quorvane-cli 点阵文字" "$(ms "$quorvane_once")" \
    "one-shot process time, figlet Hello" "$(ms "$figlet_once") (goal: quorvane-cli no more)" \
    "peak resident memory, quorvane-cli 点阵文字" "$(peak_kb "$cli" 点阵文字) KB (goal <= 8192 KB)" \
    "peak resident memory, figlet Hello" "$(peak_kb figlet Hello) KB" \
    "page faults, quorvane-cli 点阵文字" "$(page_faults "$cli" 点阵文字)" \
    "page faults, figlet Hello" "$(page_faults figlet Hello)" \
    "peak resident memory, a 50 MB line" "$(peak_kb_reading "$work/long-line.txt") KB (goal < 16384 KB)" \
    "peak resident memory, every code point" "$(peak_kb_reading "$work/every-character.txt") KB" \
    "peak resident memory, one 240,000-letter line, --vertical" "$(peak_kb_reading "$work/one-line.txt" --vertical) KB" \
    "peak resident memory, one 240,000-letter line, --wrap 12" "$(peak_kb_reading "$work/one-line.txt" --wrap 12) KB"

echo "== Library (Google Benchmark) =="
build-release/bench/generate_bench --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
