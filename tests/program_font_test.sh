#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# quorvane-cli copied alone into the bin/ folder of an installation's layout,
# drawing art of SIZE rows, with whatever lies where the pixel font of that
# size and its glyph cell table belong (share/quorvane/FZfixel12.ttf and
# cells12.bin, or those of 16). A program that carries its pixel fonts and
# tables draws with them and reads nothing there; one that opens its
# installed data draws once both files are in place (a table measured from
# another font is passed over, as a carried one would be), and otherwise
# fails with a message that names the file and says what is wrong with it.
#   program_font_test.sh CLI FONT 12|16 embedded|installed
set -euo pipefail
cli=$1
font=$2
size=$3
mode=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$cli" "$work/bin/quorvane-cli"
data=$(dirname "$font")
installed=$work/share/quorvane/$(basename "$font")
installed_table=$work/share/quorvane/cells$size.bin
other_size=$((size == 12 ? 16 : 12))
expected=$("$cli" --size "$size" 中A)

# place WHAT: puts WHAT where the installed font and table belong.
place() {
    rm -rf "$work/share"
    mkdir -p "$work/share/quorvane"
    case $1 in
    font) cp "$font" "$installed" ;;
    nothing) ;;
    folder) mkdir "$installed" ;;
    "font cut short") head -c 4096 "$font" >"$installed" ;;
    "no cell table") cp "$font" "$installed" ;;
    "another font's cell table") cp "$font" "$installed" ;;
    esac
    [ "$mode" = installed ] || return 0
    case $1 in
    "no cell table") ;;
    "another font's cell table") cp "$data/cells$other_size.bin" "$installed_table" ;;
    *) cp "$data/cells$size.bin" "$installed_table" ;;
    esac
}

# What lies there | what a program that opens its installed data says
cases=(
    "font|"
    "nothing|程序的点阵字体无法使用，安装可能不完整：无法打开字体文件 $installed：No such file or directory"
    "folder|字体文件 $installed 不是普通文件"
    "font cut short|程序的点阵字体无法使用：不是可用的字体文件"
    "no cell table|程序的字形格子表无法使用，安装可能不完整：无法打开数据文件 $installed_table：No such file or directory"
    "another font's cell table|"
)
failed=0
for case in "${cases[@]}"; do
    what=${case%%|*}
    message=${case#*|}
    [ "$mode" = installed ] || message=
    place "$what"
    status=0
    drawn=$("$work/bin/quorvane-cli" --size "$size" 中A 2>"$work/stderr") || status=$?
    if [ -z "$message" ]; then
        if [ "$status" -ne 0 ] || [ "$drawn" != "$expected" ] || [ -s "$work/stderr" ]; then
            echo "$mode, $size pixels, $what there: status $status, not the art of 中A: $(cat "$work/stderr")"
            failed=1
        fi
    elif [ "$status" -ne 2 ] || [ -n "$drawn" ] || ! grep -qF "$message" "$work/stderr"; then
        echo "$mode, $size pixels, $what there: status $status, said '$(cat "$work/stderr")', not '$message'"
        failed=1
    fi
done
exit "$failed"
