# SPDX-License-Identifier: GPL-2.0-or-later
# bash completion for quorvane-cli                         -*- shell-script -*-

_quorvane_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --font)
            _filedir '@(ttf|otf|ttc|otc|pfa|pfb|bdf|pcf|pcf.gz)'
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'text ansi svg png' -- "$cur"))
            return
            ;;
        --wrap)
            COMPREPLY=($(compgen -W '2 3 4 5 6 7 8 9 10 11 12' -- "$cur"))
            return
            ;;
        --size)
            COMPREPLY=($(compgen -W '12 16' -- "$cur"))
            return
            ;;
        --style)
            COMPREPLY=($(compgen -W 'song bold-song fangsong' -- "$cur"))
            return
            ;;
        -s | --symbol | --blank | -w | --width | --cell | --fg | --bg)
            return
            ;;
        -h | --help | --version | --list-symbols | --list-styles | -c | --copy)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-s --symbol= --blank= --font= --size= --vertical
            --wrap= -w --width= --invert --crop --format= -o --output= -c --copy --cell= --fg= --bg=
            -h --help --version --list-symbols --style= --list-styles' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _quorvane_cli quorvane-cli

# ex: filetype=sh
