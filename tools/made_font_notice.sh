#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The NOTICE of a pixel font made at build time: the committed font's
# NOTICE, with the version of each Debian package it was made from (its
# lines "  xfonts-NAME VERSION") replaced by the one installed, which the
# build made the font from.
#   made_font_notice.sh NOTICE OUTPUT
set -euo pipefail
while IFS= read -r line; do
    if [[ $line =~ ^\ \ (xfonts-[a-z]+)\ [^\ ]+$ ]]; then
        package=${BASH_REMATCH[1]}
        line="  $package $(dpkg-query -W -f '${Version}' "$package")"
    fi
    printf '%s\n' "$line"
done <"$1" >"$2"
