#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual pages and shell completion against the programs themselves:
# every option that --help names is in both manual pages (English and
# Chinese) and, for quorvane-cli, in both completions; --version has the GNU
# form; the pages render without a groff warning other than line-adjustment
# notes and have their sections; bash and zsh complete what they should.
#   documentation_test.sh SOURCE_DIR QUORVANE_CLI [QUORVANE]
set -uo pipefail
source_dir=$1
cli=$2
window=${3:-}
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Long options as --help lists them.
long_options() { "$1" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u; }

# Text of a manual page without its escapes (\-\-font reads --font).
page_text() { sed 's/\\-/-/g; s/\\f[BIRP]//g' "$1"; }

check_options_documented() {
    local program=$1 name=$2
    shift 2
    local options
    options=$(long_options "$program")
    [ -n "$options" ] || fail "$name --help lists no options"
    local file option text
    for file in "$@"; do
        text=$(page_text "$file")
        for option in $options; do
            grep -qE -- "${option}([^a-z-]|$)" <<<"$text" ||
                fail "$name: $option is missing from ${file#"$source_dir"/}"
        done
    done
}

check_gnu_version() {
    local program=$1 name=$2 text
    text=$("$program" --version) || fail "$name --version exits with $?"
    local -a lines
    mapfile -t lines <<<"$text"
    [[ ${lines[0]-} =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version line 1: ${lines[0]-}"
    [[ ${lines[1]-} == "Copyright (C) "* ]] || fail "$name --version line 2: ${lines[1]-}"
    [[ ${lines[2]-} == "License "* ]] || fail "$name --version line 3: ${lines[2]-}"
    grep -q "NO WARRANTY" <<<"$text" || fail "$name --version has no no-warranty line"
}

# A page renders without a warning, on a UTF-8 terminal and, for the English
# pages, on one of the C locale, except where a line cannot be adjusted or
# broken (the "break" notes, whose wording and occasions change with groff's
# version), and has the sections every page needs, in its own language.
check_page_renders() {
    local page=$1 device warnings section devices=(utf8 ascii)
    local sections=(NAME SYNOPSIS DESCRIPTION OPTIONS)
    if [[ $page == */zh_CN/* ]]; then
        devices=(utf8)
        sections=(名称 概要 描述 选项)
    fi
    for device in "${devices[@]}"; do
        warnings=$(groff -k -ww -Wbreak -z -T"$device" -man "$page" 2>&1)
        [ -z "$warnings" ] || fail "${page#"$source_dir"/} (-T$device): $warnings"
    done
    for section in "${sections[@]}"; do
        grep -qx "\.SH $section" "$page" || fail "${page#"$source_dir"/} has no $section section"
    done
}

# COMPREPLY of the bash completion for a command line whose last word is
# being completed, sorted, on one line.
bash_completion() {
    (
        cd "$fonts" || exit 1
        source /usr/share/bash-completion/bash_completion
        source "$source_dir/completion/quorvane-cli.bash"
        compopt() { :; }  # outside a real completion there is nothing to set
        COMP_WORDS=(quorvane-cli "$@")
        COMP_CWORD=$#
        COMP_LINE="quorvane-cli $*"
        COMP_POINT=${#COMP_LINE}
        _quorvane_cli
        printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
    )
}

check_bash_completion() {
    local line words expected got
    while IFS='|' read -r words expected; do
        read -ra line <<<"$words"
        [ "${words: -1}" = " " ] && line+=("")
        got=$(bash_completion "${line[@]}")
        [ "$got" = "$expected" ] || fail "bash completion of 'quorvane-cli $words': got '$got', expected '$expected'"
    done <<'CASES'
--fo|--font= --format=
--ver|--version --vertical
--format |ansi png svg text
--format=s|svg
--wrap 1|10 11 12
--size |12 16
--size=1|12 16
--font |a.ttf b.OTF fonts
--font=|a.ttf b.OTF fonts
-o |a.ttf b.OTF fonts notes.txt
-s |
CASES
}

# What zsh lists for a command line, through an interactive shell on a
# pseudo-terminal: the screen up to the next command line.
zsh_completion() {
    local screen
    screen=$(timeout 60 zsh -f "$source_dir/tests/zsh_completion.zsh" "$source_dir" "$fonts" "$1")
    printf '%s\n' "${screen%%echo DO*}"
}

check_zsh_completion() {
    local words offered absent got word
    while IFS='|' read -r words offered absent; do
        got=$(zsh_completion "$words")
        for word in $offered; do
            grep -qF -- "$word" <<<"$got" || fail "zsh completion of 'quorvane-cli $words' lacks $word: $got"
        done
        for word in $absent; do
            ! grep -qF -- "$word" <<<"$got" || fail "zsh completion of 'quorvane-cli $words' offers $word: $got"
        done
    done <<'CASES'
--fo|--font --format|
--format |ansi png svg text|
--size 1|12 16|
--font |a.ttf b.OTF fonts/|notes.txt
-o |a.ttf notes.txt fonts/|
CASES
}

fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
touch "$fonts/a.ttf" "$fonts/b.OTF" "$fonts/notes.txt"
mkdir "$fonts/fonts"

check_options_documented "$cli" quorvane-cli \
    "$source_dir/man/quorvane-cli.1" "$source_dir/man/zh_CN/quorvane-cli.1" \
    "$source_dir/completion/quorvane-cli.bash" "$source_dir/completion/_quorvane-cli"
check_gnu_version "$cli" quorvane-cli
if [ -n "$window" ]; then
    check_options_documented "$window" quorvane \
        "$source_dir/man/quorvane.1" "$source_dir/man/zh_CN/quorvane.1"
    check_gnu_version "$window" quorvane
fi
for page in "$source_dir"/man/*.1 "$source_dir"/man/zh_CN/*.1; do
    check_page_renders "$page"
done
check_bash_completion
check_zsh_completion

[ "$failures" -eq 0 ] && echo "documentation and completion agree with the programs"
exit $((failures > 0))
