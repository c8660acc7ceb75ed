#!/usr/bin/env bash
# quorvane-cli copied alone into the bin/ folder of an installation's layout,
# drawing art of SIZE rows, with whatever lies where the pixel font of that
# size belongs (share/quorvane/FZfixel12.ttf or FZfixel16.ttf). A program
# that carries its pixel fonts draws with them and reads nothing there; one
# that opens its installed fonts draws once the font is in place, and
# otherwise fails with a message that names the file and says what is wrong
# with it.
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
installed=$work/share/quorvane/$(basename "$font")
expected=$("$cli" --size "$size" 中A)

# place WHAT: puts WHAT where the installed font belongs.
place() {
    rm -rf "$work/share"
    mkdir -p "$work/share/quorvane"
    case $1 in
    font) cp "$font" "$installed" ;;
    nothing) ;;
    folder) mkdir "$installed" ;;
    "font cut short") head -c 4096 "$font" >"$installed" ;;
    esac
}

# What lies there | what a program that opens its installed font says
cases=(
    "font|"
    "nothing|程序的点阵字体无法使用，安装可能不完整：无法打开字体文件 $installed：No such file or directory"
    "folder|字体文件 $installed 不是普通文件"
    "font cut short|程序的点阵字体无法使用：不是可用的字体文件"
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
