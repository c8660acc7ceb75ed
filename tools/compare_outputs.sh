#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Compares two builds of quorvane-cli byte for byte: standard output,
# standard error and exit status over a mixed 3,000-line input drawn in every
# layout and format, the same input on one core and on all of them, and a
# table of single calls (arguments, errors, fonts). A change meant to keep
# behaviour (a refactor) passes when nothing differs.
#
#   tools/compare_outputs.sh OLD-quorvane-cli NEW-quorvane-cli
#
# Prints one line per difference and ends with status 1 if there was any.
set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 OLD-quorvane-cli NEW-quorvane-cli" >&2
    exit 2
fi
old=$(realpath "$1") new=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 3,000 lines from a fixed seed: ASCII, GB2312 ideographs, mixtures, ideographs
# the font lacks, emoji, empty and blank lines, lines too long for a banner,
# invalid UTF-8 and a carriage return, each kind in turn.
/usr/bin/python3 - "$work/mixed.txt" <<'EOF'
import random, sys
rng = random.Random(3000)
ascii_letters = [chr(c) for c in range(0x21, 0x7f)]
def hanzi():
    row, cell = rng.randint(0xb0, 0xd7), rng.randint(0xa1, 0xfe)
    try:
        return bytes([row, cell]).decode("gb2312")
    except UnicodeDecodeError:
        return "中"
kinds = [
    lambda: "".join(rng.choice(ascii_letters) for _ in range(rng.randint(1, 12))),
    lambda: "".join(hanzi() for _ in range(rng.randint(1, 6))),
    lambda: "".join(rng.choice([hanzi(), rng.choice(ascii_letters), " "]) for _ in range(rng.randint(1, 8))),
    lambda: hanzi() + "\U00020000" + rng.choice(ascii_letters),
    lambda: "A😀" + hanzi(),
    lambda: "",
    lambda: "   ",
    lambda: "".join(hanzi() for _ in range(rng.randint(7, 20))),
    lambda: "".join(rng.choice(ascii_letters) for _ in range(rng.randint(13, 40))),
]
with open(sys.argv[1], "wb") as out:
    for i in range(3000):
        if i % 97 == 13:
            out.write(b"\xff\xfebad" + hanzi().encode() + b"\n")
        elif i % 89 == 7:
            out.write(hanzi().encode() + b"\r\n")
        else:
            out.write(kinds[i % len(kinds)]().encode() + b"\n")
EOF

differences=0
# run NAME ARGS…: runs both builds with the mixed file on standard input
# (QUORVANE_STDIN overrides it) and compares what they wrote.
run() {
    local name=$1
    shift
    local input=${QUORVANE_STDIN:-$work/mixed.txt}
    local build
    for build in old new; do
        local cli=${!build}
        (cd "$work" && ${QUORVANE_PREFIX:-} "$cli" "$@" <"$input" >"$work/$build.out" 2>"$work/$build.err")
        echo $? >"$work/$build.status"
        # A file named by -o is part of what was written.
        [[ -e $work/out.file ]] && mv "$work/out.file" "$work/$build.file"
    done
    local part
    for part in out err status file; do
        if [[ -e $work/old.$part || -e $work/new.$part ]] &&
            ! cmp -s "$work/old.$part" "$work/new.$part"; then
            echo "differs: $name: $part"
            differences=$((differences + 1))
        fi
    done
    rm -f "$work"/{old,new}.{out,err,status,file}
}

layouts=(
    ""
    "--wrap 4"
    "--wrap 12"
    "-w 40"
    "-w 60 --wrap 6"
    "--vertical"
    "--crop"
    "--invert"
    "--crop --invert"
    "--vertical --crop"
    "--size 16"
    "--size 16 --wrap 5 --crop"
    "--size 16 --vertical --invert"
    "-s ★ --blank ."
    "-s ''"
)
formats=(text ansi svg png)
for layout in "${layouts[@]}"; do
    for format in "${formats[@]}"; do
        eval "run \"mixed $layout --format $format\" $layout --format $format"
    done
done

# The threaded batch against one core: the same bytes either way.
for layout in "" "--vertical" "--size 16 -w 50"; do
    QUORVANE_PREFIX="taskset -c 0" eval "run \"one core $layout\" $layout --format text"
done

# Single calls: arguments, errors and odd input.
printf '中A\n' >"$work/short.txt"
export QUORVANE_STDIN=$work/short.txt
while IFS= read -r call; do
    eval "run \"call $call\" $call"
done <<'EOF'
中A
--format text 点阵文字
--format text 一二三四五六七
--format text ABCDEFGHIJKLM
--format text -s '' 中
--format text --wrap 1 中
--format text --wrap 13 中
--format text -w 0 中
--format text --cell 0 -o out.png 中
--format svg --cell 3 --fg '#FF0000' --bg '#00FF00' 中
--format png --cell 100 中
--format text --size 14 中
--format text --font /nonexistent.ttf 中
--format text --font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf gjyHg
--format text --bogus 中
--format text -x
--list-symbols
--list-symbols 中
--version
-h
-o out.file 中A
-o out.file --format png 中A
-o out.jpg 中A
--format text -- -s
--format text
--format text $'\xff'
--format text 😀中𠀀
--format text ' '
EOF

printf '' >"$work/empty.txt"
QUORVANE_STDIN=$work/empty.txt run "empty input" --format text

if ((differences)); then
    echo "$differences differences"
    exit 1
fi
echo "no differences"
