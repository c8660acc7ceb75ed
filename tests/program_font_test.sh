#!/usr/bin/env bash
# quorvane-cli copied alone into the bin/ folder of an installation's layout,
# with whatever lies where share/quorvane/FZfixel12.ttf belongs. A program
# that carries its pixel font draws with it and reads nothing there; one
# that opens its installed font draws once the font is in place, and
# otherwise fails with a message that says what is wrong with the file.
#   program_font_test.sh CLI FONT embedded|installed
set -euo pipefail
cli=$1
font=$2
mode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$cli" "$work/bin/quorvane-cli"
installed=$work/share/quorvane/FZfixel12.ttf
expected=$("$cli" 中A)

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
    drawn=$("$work/bin/quorvane-cli" 中A 2>"$work/stderr") || status=$?
    if [ -z "$message" ]; then
        if [ "$status" -ne 0 ] || [ "$drawn" != "$expected" ] || [ -s "$work/stderr" ]; then
            echo "$mode, $what there: status $status, not the art of 中A: $(cat "$work/stderr")"
            failed=1
        fi
    elif [ "$status" -ne 2 ] || [ -n "$drawn" ] || ! grep -qF "$message" "$work/stderr"; then
        echo "$mode, $what there: status $status, said '$(cat "$work/stderr")', not '$message'"
        failed=1
    fi
done
exit "$failed"
