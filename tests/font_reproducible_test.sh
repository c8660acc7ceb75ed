#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A committed pixel font is what tools/make_pixel_font.py makes from
# Debian's bitmap fonts, byte for byte, when the installed packages are the
# versions its NOTICE names. Skipped (status 77) where the generator cannot
# run or other versions are installed: a new upload of a source font may
# change glyphs, which the font test then checks against the source itself.
#   font_reproducible_test.sh SOURCE_DIR OUTPUT_DIR KEY
# KEY is what the font's name has after FZfixel: 12, 16, 16BoldSong, 16Fangsong.
set -euo pipefail
source_dir=$1
key=$3
font=FZfixel$key.ttf
output=$2/$font

# The bitmap fonts each font is made from, and how the generator is asked for it.
fonts=/usr/share/fonts/X11/misc
sources16=("$fonts/wenquanyi_12pt.pcf" "$fonts/8x16.pcf.gz" "$fonts/unifont.pcf.gz")
case $key in
12) sources=("$fonts/wenquanyi_9pt.pcf" "$fonts/6x12.pcf.gz"); arguments=(--size 12) ;;
16) sources=("${sources16[@]}"); arguments=(--size 16) ;;
16BoldSong) sources=("${sources16[@]}" "$fonts/gb16st.pcf.gz"); arguments=(--style bold-song) ;;
16Fangsong) sources=("${sources16[@]}" "$fonts/gb16fs.pcf.gz"); arguments=(--style fangsong) ;;
*) echo "no pixel font $font" >&2; exit 2 ;;
esac

# Debian's python3 is the one with the packages, whatever python3 is first
# on the PATH.
python=/usr/bin/python3
for source in "${sources[@]}"; do
    if ! "$python" -c 'import fontTools, freetype' 2>/dev/null || [ ! -f "$source" ]; then
        echo "skipped: regenerating $font needs python3-fonttools, python3-freetype, xfonts-wqy, xfonts-base and xfonts-unifont"
        exit 77
    fi
done

# The versions the committed font was made from, as its NOTICE lists them.
notice=$source_dir/resources/FZfixel$key.NOTICE
made_from=$(sed -n 's/^  \(xfonts-[a-z]*\) \([^ ]*\)$/\1 \2/p' "$notice")
if [ -z "$made_from" ]; then
    echo "resources/FZfixel$key.NOTICE names no versions of the packages the font was made from"
    exit 1
fi
while read -r package version; do
    installed=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null || true)
    if [ "$installed" != "$version" ]; then
        echo "skipped: resources/$font was made from $package $version, and ${installed:-no version} is installed"
        exit 77
    fi
done <<<"$made_from"

mkdir -p "$(dirname "$output")"
# The font carries the date of its design, not that of a build.
env -u SOURCE_DATE_EPOCH "$python" "$source_dir/tools/make_pixel_font.py" "${arguments[@]}" -o "$output" >/dev/null 2>&1
if ! cmp "$output" "$source_dir/resources/$font"; then
    echo "resources/$font differs from what tools/make_pixel_font.py makes now ($output)"
    exit 1
fi
echo "resources/$font is reproduced byte for byte"
