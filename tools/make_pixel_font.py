#!/usr/bin/python3
"""Build resources/FZfixel12.ttf, the 12x12 dot-matrix font Quorvane draws with.

Every character is a grid of 12 rows of font pixels: 12 columns for full-width
characters, 6 for ASCII.  Each inked font pixel becomes a 90x90 square dot in a
100x100 unit cell, so neighbouring dots never touch and the renderer can read
the grid back exactly from an outline rendering.

Sources:
  * WenQuanYi Bitmap Song 12 px for every character that CP936 (GBK) encodes
    in two bytes,
  * misc-fixed 6x12 for printable ASCII,
  * tools/supplement-12px.txt for the few GBK characters WenQuanYi lacks,
    and for ADDITIONS, symbols outside GBK that the window offers.

Usage: /usr/bin/python3 tools/make_pixel_font.py [-o resources/FZfixel12.ttf]
(Debian's python3, which has python3-fonttools and python3-freetype.)
The output is byte-for-byte reproducible; set SOURCE_DATE_EPOCH to stamp it
with another date.
"""

import argparse
import os
import sys
from pathlib import Path

import freetype
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampSinceEpoch
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

REPO_ROOT = Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = REPO_ROOT / "resources" / "FZfixel12.ttf"
SUPPLEMENT = REPO_ROOT / "tools" / "supplement-12px.txt"
WQY_FONT = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf"  # the 12 px strike
FIXED_FONT = "/usr/share/fonts/X11/misc/6x12.pcf.gz"

# Design grid, in font units.
UNITS_PER_EM = 1200
PIXEL = 100  # one font pixel
DOT_INSET = 5  # gap between a dot and the edge of its pixel
ASCENDER = 1032
DESCENDER = -168
ROWS = 12
FULL_COLUMNS = 12
HALF_COLUMNS = 6

# A source bitmap row whose top edge is this many pixels above the baseline
# lands on cell row 0.  That puts the WenQuanYi ideographs in rows 0-10 and
# the 6x12 letters in rows 0-11.
SOURCE_TOP = 10

# WenQuanYi draws box drawing and block elements on its full 12-pixel body,
# one pixel higher than the cell.  Moving that whole block down one row keeps
# every piece on the same lines (─ and ┼ share a row) and lets vertical
# strokes join from one text line to the next.
BOX_DRAWING = range(0x2500, 0x25A0)
BOX_DRAWING_SHIFT = 1

# The .notdef glyph, which every character the font lacks draws as: a
# hollow box in the ink columns of a half-width cell, from the top of the
# tallest ASCII glyphs (brackets) down to their bottom, so it stands out from
# any letter.
NOTDEF_COLUMNS = range(0, 5)
NOTDEF_ROWS = range(2, 11)

# Characters outside GBK that the window offers as symbols.  No source font
# here has them; drawn full width in the supplement, they line up with the
# ideographic space in the window's view as the GBK symbols do.
ADDITIONS = {0x06DE}  # ۞ ARABIC START OF RUB EL HIZB

GBK_DOUBLE_BYTE_COUNT = 21791
EMPTY_CHARACTERS = {0x0020, 0x3000}  # spaces; everything else must have ink

# 2025-01-01T00:00:00Z, used unless SOURCE_DATE_EPOCH says otherwise.
DEFAULT_EPOCH = 1735689600

FAMILY = "Quorvane Pixel 12"
STYLE = "Regular"
VERSION = "Version 1.000"
POSTSCRIPT_NAME = "QuorvanePixel12-Regular"
COPYRIGHT = (
    "WenQuanYi Bitmap Song glyphs: Copyright (C) 2004-2010, The WenQuanYi "
    "Project Board of Trustees and Qianqian Fang. misc-fixed 6x12 glyphs: "
    "public domain. Arranged for Quorvane by tools/make_pixel_font.py."
)
FONT_EMBEDDING_EXCEPTION = (
    "As a special exception, if you create a document which uses this font, "
    "and embed this font or unaltered portions of this font into the "
    "document, this font does not by itself cause the resulting document to "
    "be covered by the GNU General Public License. This exception does not "
    "however invalidate any other reasons why the document might be covered "
    "by the GNU General Public License. If you modify this font, you may "
    "extend this exception to your version of the font, but you are not "
    "obligated to do so. If you do not wish to do so, delete this exception "
    "statement from your version."
)
LICENSE = (
    "This font is derived from WenQuanYi Bitmap Song and misc-fixed 6x12. It "
    "is free software; you can redistribute it and/or modify it under the "
    "terms of the GNU General Public License version 2 as published by the "
    "Free Software Foundation. " + FONT_EMBEDDING_EXCEPTION
)
LICENSE_URL = "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html"

# OS/2 ulCodePageRange1 bits.
CODE_PAGE_LATIN_1 = 1 << 0
CODE_PAGE_CHINESE_SIMPLIFIED = 1 << 18


class FontBuildError(Exception):
    pass


def fail(cp, message):
    raise FontBuildError(f"U+{cp:04X} {chr(cp)!r}: {message}")


# --- Character set ---------------------------------------------------------

def gbk_double_byte_characters():
    """Code points that CP936 encodes in two bytes (Python's gbk codec agrees
    with glibc's CP936 on this set)."""
    result = []
    for cp in range(0x80, 0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        try:
            encoded = chr(cp).encode("gbk")
        except UnicodeEncodeError:
            continue
        if len(encoded) == 2:
            result.append(cp)
    if len(result) != GBK_DOUBLE_BYTE_COUNT:
        raise FontBuildError(
            f"gbk codec yields {len(result)} double-byte characters, "
            f"expected {GBK_DOUBLE_BYTE_COUNT}")
    return result


# --- Bitmaps -----------------------------------------------------------------
#
# A cell is a tuple of ROWS row masks.  Column c is bit (FULL_COLUMNS - 1 - c),
# so a mask written in hex reads left to right like the picture.

def column_bit(column):
    return 1 << (FULL_COLUMNS - 1 - column)


def open_strike(path):
    face = freetype.Face(path)
    face.select_size(0)
    return face


def source_glyph(face, cp):
    """Return (advance in pixels, top, left, inked (y, x) pairs) of a bitmap."""
    face.load_char(chr(cp), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
    glyph = face.glyph
    bitmap = glyph.bitmap
    buffer = bitmap.buffer  # a fresh list on every access, so fetch it once
    if bitmap.pixel_mode != freetype.FT_PIXEL_MODE_MONO:
        fail(cp, "source bitmap is not monochrome")
    if glyph.advance.x % 64:
        fail(cp, "source advance is not a whole number of pixels")
    ink = [
        (y, x)
        for y in range(bitmap.rows)
        for x in range(bitmap.width)
        if buffer[y * bitmap.pitch + x // 8] & (0x80 >> (x % 8))
    ]
    return glyph.advance.x // 64, glyph.bitmap_top, glyph.bitmap_left, ink


def place(cp, source, columns, row_shift):
    """Put a source bitmap into a cell of the given width.

    Glyphs narrower than the cell are centred; anything that would still fall
    outside the cell is an error rather than something to clip.
    """
    advance, top, left, ink = source
    if advance > columns:
        fail(cp, f"source advance {advance} is wider than {columns} columns")
    column_shift = (columns - advance) // 2
    rows = [0] * ROWS
    for y, x in ink:
        row = SOURCE_TOP - top + y + row_shift
        column = left + x + column_shift
        if not (0 <= row < ROWS and 0 <= column < columns):
            fail(cp, f"ink lands at row {row}, column {column}, outside the "
                     f"{ROWS}x{columns} cell")
        rows[row] |= column_bit(column)
    return tuple(rows)


def wqy_row_shift(cp, source):
    """Rows to move a WenQuanYi glyph down.

    Box drawing moves as a block.  Elsewhere, the few glyphs that use
    WenQuanYi's top pixel row (quotes, brackets, capital roman numerals,
    pinyin with two marks...) move down just far enough to fit.
    """
    if cp in BOX_DRAWING:
        return BOX_DRAWING_SHIFT
    _, top, _, ink = source
    top_row = min((SOURCE_TOP - top + y for y, _ in ink), default=0)
    return max(0, -top_row)


def read_supplement(path):
    """Parse tools/supplement-12px.txt (format described at its top)."""
    cells = {}
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line == "" or line.startswith(";"):
            i += 1
            continue
        where = f"{path.name}:{i + 1}"
        header = line.split(" ", 1)[0]
        digits = header[2:]
        if not (header.startswith("U+") and len(digits) == 4
                and all(d in "0123456789ABCDEF" for d in digits)):
            raise FontBuildError(f"{where}: expected a U+XXXX header, got {line!r}")
        cp = int(digits, 16)
        if cells and cp <= max(cells):
            raise FontBuildError(f"{where}: U+{cp:04X} is out of order or repeated")
        pattern = lines[i + 1:i + 1 + ROWS]
        if len(pattern) != ROWS or any(
                len(row) != FULL_COLUMNS or set(row) - set("#.") for row in pattern):
            raise FontBuildError(
                f"{where}: U+{cp:04X} needs {ROWS} lines of {FULL_COLUMNS} '#'/'.'")
        cells[cp] = tuple(
            sum(column_bit(c) for c, mark in enumerate(row) if mark == "#")
            for row in pattern)
        i += 1 + ROWS
    return cells


def collect_cells():
    """Map every code point to (columns, cell); also report what was adjusted."""
    cells = {}
    centred, moved_down = [], []

    fixed = open_strike(FIXED_FONT)
    for cp in range(0x20, 0x7F):
        cells[cp] = (HALF_COLUMNS, place(cp, source_glyph(fixed, cp), HALF_COLUMNS, 0))

    wqy = open_strike(WQY_FONT)
    supplement = read_supplement(SUPPLEMENT)
    missing = []
    for cp in gbk_double_byte_characters():
        if wqy.get_char_index(cp) == 0:
            missing.append(cp)
            continue
        source = source_glyph(wqy, cp)
        shift = wqy_row_shift(cp, source)
        cells[cp] = (FULL_COLUMNS, place(cp, source, FULL_COLUMNS, shift))
        if source[0] != FULL_COLUMNS:
            centred.append(cp)
        if shift:
            moved_down.append(cp)

    # The supplement must fill exactly the gaps and draw the additions, so a
    # different WenQuanYi release cannot silently leave characters blank or
    # be overridden.
    if sorted(supplement) != sorted(missing + sorted(ADDITIONS)):
        raise FontBuildError(
            "supplement does not match the characters missing from WenQuanYi "
            "and the additions: "
            f"missing {[f'U+{cp:04X}' for cp in missing]}, "
            f"additions {[f'U+{cp:04X}' for cp in sorted(ADDITIONS)]}, "
            f"supplement {[f'U+{cp:04X}' for cp in sorted(supplement)]}")
    for cp, cell in supplement.items():
        cells[cp] = (FULL_COLUMNS, cell)

    for cp, (_, cell) in cells.items():
        if cp in EMPTY_CHARACTERS and any(cell):
            fail(cp, "should be blank but has ink")
        if cp not in EMPTY_CHARACTERS and not any(cell):
            fail(cp, "has no ink")
    return cells, centred, moved_down


# --- Outlines ----------------------------------------------------------------

def row_glyph_name(mask):
    return f"row.{mask:03X}"


def char_glyph_name(cp):
    return f"uni{cp:04X}"


def dot_left(column):
    return column * PIXEL + DOT_INSET


def draw_dots(pen, row, mask):
    """The dots of one row of a cell, as square contours."""
    bottom = ASCENDER - (row + 1) * PIXEL + DOT_INSET
    top = ASCENDER - row * PIXEL - DOT_INSET
    for column in range(FULL_COLUMNS):
        if mask & column_bit(column):
            left = dot_left(column)
            right = left + PIXEL - 2 * DOT_INSET
            # Clockwise, as TrueType wants for filled contours.
            pen.moveTo((left, bottom))
            pen.lineTo((left, top))
            pen.lineTo((right, top))
            pen.lineTo((right, bottom))
            pen.closePath()


def make_row_glyph(mask):
    """One row of dots on cell row 0; characters stack these as components."""
    pen = TTGlyphPen(None)
    draw_dots(pen, 0, mask)
    return pen.glyph()


def notdef_cell():
    edge = sum(column_bit(c) for c in NOTDEF_COLUMNS)
    sides = column_bit(NOTDEF_COLUMNS[0]) | column_bit(NOTDEF_COLUMNS[-1])
    return [edge if row in (NOTDEF_ROWS[0], NOTDEF_ROWS[-1]) else
            sides if row in NOTDEF_ROWS else 0
            for row in range(ROWS)]


def make_notdef_glyph():
    """The box as a simple glyph: .notdef is best made of no components."""
    pen = TTGlyphPen(None)
    for row, mask in enumerate(notdef_cell()):
        draw_dots(pen, row, mask)
    return pen.glyph()


def make_char_glyph(cell):
    if not any(cell):
        return TTGlyphPen(None).glyph()
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for row, mask in enumerate(cell):
        if mask:
            component = GlyphComponent()
            component.glyphName = row_glyph_name(mask)
            # Plain offsets in font units: compile() sets ARGS_ARE_XY_VALUES,
            # and flags 0 keeps ROUND_XY_TO_GRID off.
            component.x = 0
            component.y = -row * PIXEL
            component.flags = 0
            glyph.components.append(component)
    return glyph


def left_bearing(masks):
    """xMin of the dots in these rows (0 if none); hmtx must match it exactly
    or FreeType shifts the outline."""
    combined = 0
    for mask in masks:
        combined |= mask
    if not combined:
        return 0
    first_column = next(c for c in range(FULL_COLUMNS) if combined & column_bit(c))
    return dot_left(first_column)


def ink_top(cell):
    """y of the top edge of the highest dot in a cell."""
    first_row = next(r for r, mask in enumerate(cell) if mask)
    return ASCENDER - first_row * PIXEL - DOT_INSET


# --- Font --------------------------------------------------------------------

def timestamp():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    return timestampSinceEpoch(epoch)


def build_font(cells):
    code_points = sorted(cells)
    row_masks = sorted({mask for _, cell in cells.values() for mask in cell if mask})
    # Row glyphs go first: fontTools finds a component's glyph ID by a linear
    # search of the glyph order, which is then short.
    glyph_order = (
        [".notdef"]
        + [row_glyph_name(mask) for mask in row_masks]
        + [char_glyph_name(cp) for cp in code_points])

    glyphs = {".notdef": make_notdef_glyph()}
    metrics = {".notdef": (HALF_COLUMNS * PIXEL, left_bearing(notdef_cell()))}
    for cp in code_points:
        columns, cell = cells[cp]
        glyphs[char_glyph_name(cp)] = make_char_glyph(cell)
        metrics[char_glyph_name(cp)] = (columns * PIXEL, left_bearing(cell))
    for mask in row_masks:
        glyphs[row_glyph_name(mask)] = make_row_glyph(mask)
        metrics[row_glyph_name(mask)] = (FULL_COLUMNS * PIXEL, left_bearing([mask]))

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(glyph_order)
    builder.setupCharacterMap({cp: char_glyph_name(cp) for cp in code_points})
    builder.setupGlyf(glyphs, calcGlyphBounds=False)  # save() computes them
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENDER, descent=DESCENDER, lineGap=0)
    builder.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": f"{VERSION};Quorvane;{POSTSCRIPT_NAME}",
        "fullName": FAMILY,
        "version": VERSION,
        "psName": POSTSCRIPT_NAME,
        "licenseDescription": LICENSE,
        "licenseInfoURL": LICENSE_URL,
    }, mac=False)
    builder.setupOS2(
        version=4,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,  # installable embedding
        fsSelection=(1 << 6) | (1 << 7),  # REGULAR, USE_TYPO_METRICS
        achVendID="NONE",
        panose=dict(bFamilyType=2, bSerifStyle=0, bWeight=5, bProportion=9,
                    bContrast=0, bStrokeVariation=0, bArmStyle=0,
                    bLetterForm=0, bMidline=0, bXHeight=0),
        ySubscriptXSize=600, ySubscriptYSize=600,
        ySubscriptXOffset=0, ySubscriptYOffset=168,
        ySuperscriptXSize=600, ySuperscriptYSize=600,
        ySuperscriptXOffset=0, ySuperscriptYOffset=432,
        yStrikeoutSize=PIXEL, yStrikeoutPosition=ASCENDER - 6 * PIXEL,
        sTypoAscender=ASCENDER, sTypoDescender=DESCENDER, sTypoLineGap=0,
        usWinAscent=ASCENDER, usWinDescent=-DESCENDER,
        ulCodePageRange1=CODE_PAGE_LATIN_1 | CODE_PAGE_CHINESE_SIMPLIFIED,
        ulCodePageRange2=0,
        sxHeight=ink_top(cells[ord("x")][1]),
        sCapHeight=ink_top(cells[ord("H")][1]),
        usDefaultChar=0,
        usBreakChar=0x20,
        usMaxContext=0,
    )
    builder.setupPost(keepGlyphNames=False, isFixedPitch=1,
                      underlinePosition=DESCENDER + PIXEL // 2,
                      underlineThickness=PIXEL)

    # Dots sit on a fixed grid of their own: ask for smoothing, never hinting.
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x0002 | 0x0008}  # DOGRAY | SYMMETRIC_SMOOTHING
    builder.font["gasp"] = gasp

    builder.updateHead(
        fontRevision=1.0,
        created=timestamp(),
        modified=timestamp(),
        lowestRecPPEM=ROWS,
        macStyle=0,
    )
    return builder.font


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-o", "--output", type=Path, default=DEFAULT_OUTPUT,
                        help=f"where to write the font (default: {DEFAULT_OUTPUT})")
    args = parser.parse_args()

    cells, centred, moved_down = collect_cells()
    font = build_font(cells)
    args.output.parent.mkdir(parents=True, exist_ok=True)
    font.save(args.output)

    print(f"{args.output}: {len(cells)} characters, "
          f"{len(font.getGlyphOrder())} glyphs, "
          f"{args.output.stat().st_size} bytes", file=sys.stderr)
    print(f"centred {len(centred)}: {''.join(map(chr, centred))}", file=sys.stderr)
    print(f"moved down {len(moved_down)}: {''.join(map(chr, moved_down))}",
          file=sys.stderr)


if __name__ == "__main__":
    try:
        main()
    except FontBuildError as error:
        sys.exit(f"make_pixel_font: {error}")
