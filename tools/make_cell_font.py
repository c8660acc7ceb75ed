#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Build the web page's font of solid cells: the block elements (▇ █ ▀ ▌ …)
as the rectangles Unicode defines them to be, one em wide, with the vertical
metrics of a pixel font, so that the page can show them in that font's
place as they look once pasted, not drawn in the pixel font's dots. The
ideographic space, the art's blank, is in it too: a line of ▇ and blanks is
then one run of one font, which the browser lays out at once, not a run a
cell.

Usage: /usr/bin/python3 tools/make_cell_font.py PIXEL_FONT.ttf OUTPUT.ttf
(Debian's python3, which has python3-fonttools.) The output depends on the
pixel font alone, byte for byte.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Quorvane Cells"
EIGHTHS = 8
# Each block as rectangles (left, bottom, right, top) in eighths of the cell.
HALF = EIGHTHS // 2
UPPER_LEFT = (0, HALF, HALF, EIGHTHS)
UPPER_RIGHT = (HALF, HALF, EIGHTHS, EIGHTHS)
LOWER_LEFT = (0, 0, HALF, HALF)
LOWER_RIGHT = (HALF, 0, EIGHTHS, HALF)
BLOCKS = {
    0x2580: [(0, HALF, EIGHTHS, EIGHTHS)],                       # ▀ upper half
    **{0x2580 + n: [(0, 0, EIGHTHS, n)] for n in range(1, 9)},   # ▁ … █ lower n eighths
    **{0x2590 - n: [(0, 0, n, EIGHTHS)] for n in range(1, 8)},   # ▏ … ▉ left n eighths
    0x2590: [(HALF, 0, EIGHTHS, EIGHTHS)],                       # ▐ right half
    0x2594: [(0, EIGHTHS - 1, EIGHTHS, EIGHTHS)],                # ▔ upper one eighth
    0x2595: [(EIGHTHS - 1, 0, EIGHTHS, EIGHTHS)],                # ▕ right one eighth
    0x2596: [LOWER_LEFT],
    0x2597: [LOWER_RIGHT],
    0x2598: [UPPER_LEFT],
    0x2599: [UPPER_LEFT, LOWER_LEFT, LOWER_RIGHT],
    0x259A: [UPPER_LEFT, LOWER_RIGHT],
    0x259B: [UPPER_LEFT, UPPER_RIGHT, LOWER_LEFT],
    0x259C: [UPPER_LEFT, UPPER_RIGHT, LOWER_RIGHT],
    0x259D: [UPPER_RIGHT],
    0x259E: [UPPER_RIGHT, LOWER_LEFT],
    0x259F: [UPPER_RIGHT, LOWER_LEFT, LOWER_RIGHT],
    0x3000: [],                                                  # the ideographic space
}


def glyph_name(cp):
    return f"uni{cp:04X}"


def block_glyph(rectangles, em, descender):
    """The rectangles as one outline, on the em box from the descender up."""
    pen = TTGlyphPen(None)
    for left, bottom, right, top in rectangles:
        x0, x1 = left * em // EIGHTHS, right * em // EIGHTHS
        y0, y1 = descender + bottom * em // EIGHTHS, descender + top * em // EIGHTHS
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def build_font(pixel_font):
    em = pixel_font["head"].unitsPerEm
    ascender, descender = pixel_font["hhea"].ascent, pixel_font["hhea"].descent
    order = [".notdef"] + [glyph_name(cp) for cp in sorted(BLOCKS)]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    glyphs.update({glyph_name(cp): block_glyph(rectangles, em, descender) for cp, rectangles in BLOCKS.items()})
    builder = FontBuilder(em, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({cp: glyph_name(cp) for cp in BLOCKS})
    builder.setupGlyf(glyphs)
    left_bearings = {glyph_name(cp): min((left for left, *_ in rectangles), default=0) * em // EIGHTHS
                     for cp, rectangles in BLOCKS.items()}
    builder.setupHorizontalMetrics({name: (em, left_bearings.get(name, 0)) for name in order})
    builder.setupHorizontalHeader(ascent=ascender, descent=descender, lineGap=0)
    builder.setupNameTable({"familyName": FAMILY, "styleName": "Regular"}, mac=False)
    builder.setupOS2(version=4, sTypoAscender=ascender, sTypoDescender=descender, sTypoLineGap=0,
                     usWinAscent=ascender, usWinDescent=-descender, fsSelection=(1 << 6) | (1 << 7))
    builder.setupPost(isFixedPitch=1)
    builder.updateHead(created=pixel_font["head"].created, modified=pixel_font["head"].modified)
    return builder.font


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_cell_font.py PIXEL_FONT.ttf OUTPUT.ttf")
    build_font(TTFont(sys.argv[1])).save(sys.argv[2])


if __name__ == "__main__":
    main()
