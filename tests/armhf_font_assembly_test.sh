#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The assembly that copies a pixel font into the programs, as the GNU
# assembler of 32-bit ARM reads it ("@" starts a comment there): it must
# assemble, hold the bytes of the font it names, and declare the stack
# non-executable (.note.GNU-stack).
#   armhf_font_assembly_test.sh ASSEMBLER SIZE ASSEMBLY
set -euo pipefail
as=$1
size=$2
assembly=$3
font=$(sed -n 's/^ *\.incbin "\(.*\)"$/\1/p' "$assembly")
object=$(mktemp)
trap 'rm -f "$object"' EXIT

"$as" -o "$object" "$assembly"
sections=$("$size" -A "$object")
font_section=$(awk '$1 ~ /^\.rodata\.quorvane_/ { print $2 }' <<<"$sections")
if [ "$font_section" != "$(stat -c %s "$font")" ]; then
    echo "$assembly: a read-only section of ${font_section:-no} bytes, not the $(stat -c %s "$font") of $font"
    exit 1
fi
if ! grep -q '^\.note\.GNU-stack ' <<<"$sections"; then
    echo "$assembly: no .note.GNU-stack section: the stack would be executable"
    exit 1
fi
echo "$assembly assembles for 32-bit ARM with the $font_section bytes of $font"
