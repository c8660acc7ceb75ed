#!/usr/bin/env bash
# The committed pixel font is what tools/make_pixel_font.py makes from
# Debian's bitmap fonts, byte for byte. Skipped (status 77) where the
# generator cannot run.
#   font_reproducible_test.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source_dir=$1
output=$2/FZfixel12.ttf

# Debian's python3 is the one with the packages, whatever python3 is first
# on the PATH.
python=/usr/bin/python3
if ! "$python" -c 'import fontTools, freetype' 2>/dev/null ||
    [ ! -f /usr/share/fonts/X11/misc/wenquanyi_9pt.pcf ] ||
    [ ! -f /usr/share/fonts/X11/misc/6x12.pcf.gz ]; then
    echo "skipped: regenerating the font needs python3-fonttools, python3-freetype, xfonts-wqy and xfonts-base"
    exit 77
fi

mkdir -p "$(dirname "$output")"
# The font carries the date of its design, not that of a build.
env -u SOURCE_DATE_EPOCH "$python" "$source_dir/tools/make_pixel_font.py" -o "$output" >/dev/null
if ! cmp "$output" "$source_dir/resources/FZfixel12.ttf"; then
    echo "resources/FZfixel12.ttf differs from what tools/make_pixel_font.py makes now ($output)"
    exit 1
fi
echo "resources/FZfixel12.ttf is reproduced byte for byte"
