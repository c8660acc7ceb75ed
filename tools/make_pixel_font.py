#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Build a dot-matrix font Quorvane draws with: resources/FZfixel12.ttf, FZfixel16.ttf or a style of 16.

A font of size N draws every character on a grid of N rows of font pixels:
N columns for full-width characters, N/2 for ASCII.  Each inked font pixel
becomes a 90x90 square dot in a 100x100 unit cell of a 100N-unit em, so
neighbouring dots never touch and the renderer can read the grid back exactly
from an outline rendering.

Sources:
  * WenQuanYi Bitmap Song at N px for every character that CP936 (GBK)
    encodes in two bytes,
  * misc-fixed 6x12 (size 12) or 8x16 (size 16) for printable ASCII,
  * for the few GBK characters WenQuanYi lacks, and for ADDITIONS, symbols
    outside GBK that the window offers: tools/supplement-12px.txt (size 12),
    GNU Unifont (size 16).

A style (--style bold-song or fangsong) is the 16-pixel font with every
GB2312 character drawn from one of the ISAS 16 px bitmap fonts instead
(Song ti, gb16st; Fangsong ti, gb16fs), their GB2312 codes read as CP936
reads them.

Usage: /usr/bin/python3 tools/make_pixel_font.py [--size 12|16 | --style NAME] [-o FILE]
(Debian's python3, which has python3-fonttools and python3-freetype.)
The output is byte-for-byte reproducible; set SOURCE_DATE_EPOCH to stamp it
with another date.
"""

import argparse
import os
import sys
from dataclasses import dataclass, replace
from pathlib import Path

import freetype
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampSinceEpoch
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

REPO_ROOT = Path(__file__).resolve().parent.parent
X11_FONTS = Path("/usr/share/fonts/X11/misc")

# Design grid, in font units.
PIXEL = 100  # one font pixel
DOT_INSET = 5  # gap between a dot and the edge of its pixel

# WenQuanYi's 12 px strike draws box drawing and block elements on its full
# 12-pixel body, one pixel higher than the cell.  Moving that whole block down
# one row keeps every piece on the same lines (─ and ┼ share a row) and lets
# vertical strokes join from one text line to the next.  Its 16 px strike
# fits the cell as it is.
BOX_DRAWING = range(0x2500, 0x25A0)

# Characters outside GBK that the window offers as symbols, drawn full width
# so that they line up with the ideographic space in the window's view as
# the GBK symbols do.
ADDITIONS = {0x06DE}  # ۞ ARABIC START OF RUB EL HIZB

# Characters outside GBK drawn as a GBK character's glyph: what iconv and
# Python's gb2312 codec make of GB2312 A1A4, which CP936 reads as U+00B7.
ALIASES = {0x30FB: 0x00B7}  # ・ KATAKANA MIDDLE DOT

GBK_DOUBLE_BYTE_COUNT = 21791
EMPTY_CHARACTERS = {0x0020, 0x3000}  # spaces; everything else must have ink

# 2025-01-01T00:00:00Z, used unless SOURCE_DATE_EPOCH says otherwise.
DEFAULT_EPOCH = 1735689600

STYLE = "Regular"
VERSION = "Version 1.000"
WQY_COPYRIGHT = (
    "WenQuanYi Bitmap Song glyphs: Copyright (C) 2004-2010, The WenQuanYi "
    "Project Board of Trustees and Qianqian Fang.")
ARRANGED = "Arranged for Quorvane by tools/make_pixel_font.py."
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
LICENSE_URL = "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html"

# OS/2 ulCodePageRange1 bits.
CODE_PAGE_LATIN_1 = 1 << 0
CODE_PAGE_CHINESE_SIMPLIFIED = 1 << 18


class FontBuildError(Exception):
    pass


def fail(cp, message):
    raise FontBuildError(f"U+{cp:04X} {chr(cp)!r}: {message}")


@dataclass(frozen=True)
class PatternFile:
    """Patterns drawn for Quorvane, in a text file (format at its top)."""
    path: Path


@dataclass(frozen=True)
class BitmapSource:
    """A bitmap font in Debian, at the font's size."""
    path: Path


@dataclass(frozen=True)
class Design:
    """What makes one font: its size, where its glyphs come from and where
    they sit."""
    size: int  # rows, and the columns of a full-width character
    ascender: int  # the top edge of cell row 0, in font units
    # A source bitmap row whose top edge is this many pixels above the
    # baseline lands on cell row 0.
    source_top: int
    box_drawing_shift: int  # rows to move BOX_DRAWING down
    wenquanyi: Path
    fixed: Path
    fixed_name: str
    fixed_copyright: str
    supplement: PatternFile | BitmapSource
    supplement_copyright: str
    style: "Style | None"  # the GB2312 characters drawn otherwise
    # The .notdef glyph, which every character the font lacks draws as: a
    # hollow box in a half-width cell, so it stands out from any letter.
    notdef_columns: range
    notdef_rows: range

    @property
    def full_columns(self):
        return self.size

    @property
    def half_columns(self):
        return self.size // 2

    @property
    def units_per_em(self):
        return self.size * PIXEL

    @property
    def descender(self):
        return self.ascender - self.units_per_em

    @property
    def family(self):
        return f"Quorvane {self.style.family_word if self.style else 'Pixel'} {self.size}"

    @property
    def postscript_name(self):
        return self.family.replace(" ", "") + "-Regular"

    @property
    def output(self):
        suffix = self.style.file_suffix if self.style else ""
        return REPO_ROOT / "resources" / f"FZfixel{self.size}{suffix}.ttf"

    def column_bit(self, column):
        """Column c of a row mask is bit (columns - 1 - c), so a mask written
        in hex reads left to right like the picture."""
        return 1 << (self.full_columns - 1 - column)


DESIGNS = {
    12: Design(
        size=12,
        # The 12 rows span the em from 1032 down to -168.  That puts the
        # WenQuanYi ideographs in rows 0-10 and the 6x12 letters in rows 0-11.
        ascender=1032,
        source_top=10,
        box_drawing_shift=1,
        wenquanyi=X11_FONTS / "wenquanyi_9pt.pcf",  # the 12 px strike
        fixed=X11_FONTS / "6x12.pcf.gz",
        fixed_name="misc-fixed 6x12",
        fixed_copyright="misc-fixed 6x12 glyphs: public domain.",
        supplement=PatternFile(REPO_ROOT / "tools" / "supplement-12px.txt"),
        supplement_copyright="",
        style=None,
        # The ink columns of the 6x12 letters, from the top of the tallest
        # (brackets) down to their bottom.
        notdef_columns=range(0, 5),
        notdef_rows=range(2, 11),
    ),
    16: Design(
        size=16,
        # The strikes' own body: 14 pixels above the baseline, 2 below, so
        # that every WenQuanYi and 8x16 glyph keeps its place.
        ascender=1400,
        source_top=14,
        box_drawing_shift=0,
        wenquanyi=X11_FONTS / "wenquanyi_12pt.pcf",  # the 16 px strike
        fixed=X11_FONTS / "8x16.pcf.gz",
        fixed_name="misc-fixed 8x16",
        fixed_copyright="misc-fixed 8x16 glyphs: Copyright (c) 1987, 1988, 1989 Sony Corp.",
        supplement=BitmapSource(X11_FONTS / "unifont.pcf.gz"),
        supplement_copyright=(
            "GNU Unifont glyphs: Copyright (C) 1998-2019 Roman Czyborra, "
            "Paul Hardy, Qianqian Fang and others."),
        style=None,
        # The columns the 8x16 letters share, leaving the last one blank so
        # that boxes side by side stay apart; from the capitals' top row to
        # the row above the descenders' last.
        notdef_columns=range(0, 7),
        notdef_rows=range(1, 15),
    ),
}


@dataclass(frozen=True)
class Style:
    """One of the ISAS 16 px bitmap fonts in GB2312, drawn over the 16-pixel
    font: it keeps the CP936 characters GB2312 lacks."""
    source: Path
    source_name: str
    family_word: str
    file_suffix: str


ISAS_COPYRIGHT = (
    "Glyphs of {}: Copyright (C) 1988 The Institute of Software, Academia "
    "Sinica.")

STYLES = {
    "bold-song": Style(source=X11_FONTS / "gb16st.pcf.gz", source_name="Song ti",
                       family_word="Bold Song", file_suffix="BoldSong"),
    "fangsong": Style(source=X11_FONTS / "gb16fs.pcf.gz", source_name="Fangsong ti",
                      family_word="Fangsong", file_suffix="Fangsong"),
}


def copyright_notice(design):
    style = ISAS_COPYRIGHT.format(design.style.source_name) if design.style else ""
    parts = [style, WQY_COPYRIGHT, design.fixed_copyright, design.supplement_copyright, ARRANGED]
    return " ".join(part for part in parts if part)


def license_notice(design):
    sources = "WenQuanYi Bitmap Song and " + design.fixed_name
    if isinstance(design.supplement, BitmapSource):
        sources = f"WenQuanYi Bitmap Song, {design.fixed_name} and GNU Unifont"
    if design.style:
        sources = (f"{design.style.source_name} of the Institute of Software, Academia Sinica, "
                   f"WenQuanYi Bitmap Song, {design.fixed_name} and GNU Unifont")
    return (
        f"This font is derived from {sources}. It "
        "is free software; you can redistribute it and/or modify it under the "
        "terms of the GNU General Public License version 2 as published by the "
        "Free Software Foundation. " + FONT_EMBEDDING_EXCEPTION)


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
# A cell is a tuple of one row mask per row (see Design.column_bit).

def open_strike(path):
    face = freetype.Face(str(path))
    face.select_size(0)
    return face


def source_glyph(face, cp, code=None):
    """Return (advance in pixels, top, left, inked (y, x) pairs) of a bitmap:
    the character's, or the glyph of that code in the face's own charmap."""
    face.load_char(cp if code is None else code, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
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


def place(design, cp, source, columns, row_shift):
    """Put a source bitmap into a cell of the given width.

    Glyphs narrower than the cell are centred; anything that would still fall
    outside the cell is an error rather than something to clip.
    """
    advance, top, left, ink = source
    if advance > columns:
        fail(cp, f"source advance {advance} is wider than {columns} columns")
    column_shift = (columns - advance) // 2
    rows = [0] * design.size
    for y, x in ink:
        row = design.source_top - top + y + row_shift
        column = left + x + column_shift
        if not (0 <= row < design.size and 0 <= column < columns):
            fail(cp, f"ink lands at row {row}, column {column}, outside the "
                     f"{design.size}x{columns} cell")
        rows[row] |= design.column_bit(column)
    return tuple(rows)


def row_shift(design, cp, source):
    """Rows to move a full-width glyph down.

    Box drawing moves as a block.  Elsewhere, the few glyphs that use the
    row above the cell (at 12 px: quotes, brackets, capital roman numerals,
    pinyin with two marks...) move down just far enough to fit.
    """
    if cp in BOX_DRAWING:
        return design.box_drawing_shift
    _, top, _, ink = source
    top_row = min((design.source_top - top + y for y, _ in ink), default=0)
    return max(0, -top_row)


def read_patterns(design, path):
    """Parse a pattern file such as tools/supplement-12px.txt (format
    described at its top)."""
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
        pattern = lines[i + 1:i + 1 + design.size]
        if len(pattern) != design.size or any(
                len(row) != design.full_columns or set(row) - set("#.") for row in pattern):
            raise FontBuildError(
                f"{where}: U+{cp:04X} needs {design.size} lines of "
                f"{design.full_columns} '#'/'.'")
        cells[cp] = tuple(
            sum(design.column_bit(c) for c, mark in enumerate(row) if mark == "#")
            for row in pattern)
        i += 1 + design.size
    return cells


def supplement_cells(design, wanted, centred):
    """The cells of the characters WenQuanYi lacks and of the additions.

    A pattern file must hold exactly those, so that a different WenQuanYi
    release can neither leave characters blank nor be overridden; a bitmap
    font must have every one of them.
    """
    supplement = design.supplement
    if isinstance(supplement, PatternFile):
        cells = read_patterns(design, supplement.path)
        if sorted(cells) != sorted(wanted):
            raise FontBuildError(
                "supplement does not match the characters missing from "
                "WenQuanYi and the additions: "
                f"wanted {[f'U+{cp:04X}' for cp in sorted(wanted)]}, "
                f"supplement {[f'U+{cp:04X}' for cp in sorted(cells)]}")
        return cells
    face = open_strike(supplement.path)
    cells = {}
    for cp in sorted(wanted):
        if face.get_char_index(cp) == 0:
            fail(cp, f"missing from WenQuanYi and from {supplement.path}")
        source = source_glyph(face, cp)
        cells[cp] = place(design, cp, source, design.full_columns, row_shift(design, cp, source))
        if source[0] != design.full_columns:
            centred.append(cp)
    return cells


def collect_cells(design):
    """Map every code point to (columns, cell); also report what was adjusted."""
    cells = {}
    centred, moved_down = [], []

    fixed = open_strike(design.fixed)
    for cp in range(0x20, 0x7F):
        cells[cp] = (design.half_columns,
                     place(design, cp, source_glyph(fixed, cp), design.half_columns, 0))

    wqy = open_strike(design.wenquanyi)
    missing = []
    for cp in gbk_double_byte_characters():
        source = source_glyph(wqy, cp) if wqy.get_char_index(cp) else None
        # The 16 px strike has blank glyphs for ń and ň: taken as missing.
        if source is None or not (source[3] or cp in EMPTY_CHARACTERS):
            missing.append(cp)
            continue
        shift = row_shift(design, cp, source)
        cells[cp] = (design.full_columns, place(design, cp, source, design.full_columns, shift))
        if source[0] != design.full_columns:
            centred.append(cp)
        if shift:
            moved_down.append(cp)

    for cp, cell in supplement_cells(design, missing + sorted(ADDITIONS), centred).items():
        cells[cp] = (design.full_columns, cell)

    if design.style:
        drawn = draw_style(design, cells)
        centred = [cp for cp in centred if cp not in drawn]
        moved_down = [cp for cp in moved_down if cp not in drawn]

    for cp, (_, cell) in cells.items():
        if cp in EMPTY_CHARACTERS and any(cell):
            fail(cp, "should be blank but has ink")
        if cp not in EMPTY_CHARACTERS and not any(cell):
            fail(cp, "has no ink")
    return cells, centred, moved_down


GB2312_CHARACTER_COUNT = 7445


def gb2312_character(code):
    """The character CP936 reads a GB2312 row/cell pair as (0x3563: 点),
    or None where GB2312 assigns none."""
    euc = bytes([code >> 8 | 0x80, code & 0xFF | 0x80])
    try:
        euc.decode("gb2312")
    except UnicodeDecodeError:
        return None
    return ord(euc.decode("gbk"))


def draw_style(design, cells):
    """Draws every GB2312 character from the style's bitmap font, which
    indexes its glyphs by their row/cell pairs; a glyph at a pair GB2312
    leaves unassigned must be blank, and every other inked. Gives the
    characters drawn."""
    face = open_strike(design.style.source)
    face.set_charmap(face.charmaps[0])
    drawn = set()
    code, index = face.get_first_char()
    while index:
        cp = gb2312_character(code)
        source = source_glyph(face, cp or 0, code)
        if cp is None:
            if source[3]:
                raise FontBuildError(f"{design.style.source.name}: 0x{code:04X} is no GB2312 character but has ink")
        else:
            if not (source[3] or cp in EMPTY_CHARACTERS):
                fail(cp, f"has no ink in {design.style.source.name}")
            cells[cp] = (design.full_columns, place(design, cp, source, design.full_columns, 0))
            drawn.add(cp)
        code, index = face.get_next_char(code, index)
    if len(drawn) != GB2312_CHARACTER_COUNT:
        raise FontBuildError(f"{design.style.source.name} draws {len(drawn)} GB2312 characters, "
                             f"expected {GB2312_CHARACTER_COUNT}")
    return drawn


# --- Outlines ----------------------------------------------------------------

def row_glyph_name(design, mask):
    return f"row.{mask:0{(design.full_columns + 3) // 4}X}"


def char_glyph_name(cp):
    return f"uni{cp:04X}"


def dot_left(column):
    return column * PIXEL + DOT_INSET


def draw_dots(design, pen, row, mask):
    """The dots of one row of a cell, as square contours."""
    bottom = design.ascender - (row + 1) * PIXEL + DOT_INSET
    top = design.ascender - row * PIXEL - DOT_INSET
    for column in range(design.full_columns):
        if mask & design.column_bit(column):
            left = dot_left(column)
            right = left + PIXEL - 2 * DOT_INSET
            # Clockwise, as TrueType wants for filled contours.
            pen.moveTo((left, bottom))
            pen.lineTo((left, top))
            pen.lineTo((right, top))
            pen.lineTo((right, bottom))
            pen.closePath()


def make_row_glyph(design, mask):
    """One row of dots on cell row 0; characters stack these as components."""
    pen = TTGlyphPen(None)
    draw_dots(design, pen, 0, mask)
    return pen.glyph()


def notdef_cell(design):
    columns, rows = design.notdef_columns, design.notdef_rows
    edge = sum(design.column_bit(c) for c in columns)
    sides = design.column_bit(columns[0]) | design.column_bit(columns[-1])
    return [edge if row in (rows[0], rows[-1]) else
            sides if row in rows else 0
            for row in range(design.size)]


def make_notdef_glyph(design):
    """The box as a simple glyph: .notdef is best made of no components."""
    pen = TTGlyphPen(None)
    for row, mask in enumerate(notdef_cell(design)):
        draw_dots(design, pen, row, mask)
    return pen.glyph()


def make_char_glyph(design, cell):
    if not any(cell):
        return TTGlyphPen(None).glyph()
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for row, mask in enumerate(cell):
        if mask:
            component = GlyphComponent()
            component.glyphName = row_glyph_name(design, mask)
            # Plain offsets in font units: compile() sets ARGS_ARE_XY_VALUES,
            # and flags 0 keeps ROUND_XY_TO_GRID off.
            component.x = 0
            component.y = -row * PIXEL
            component.flags = 0
            glyph.components.append(component)
    return glyph


def left_bearing(design, masks):
    """xMin of the dots in these rows (0 if none); hmtx must match it exactly
    or FreeType shifts the outline."""
    combined = 0
    for mask in masks:
        combined |= mask
    if not combined:
        return 0
    first_column = next(c for c in range(design.full_columns) if combined & design.column_bit(c))
    return dot_left(first_column)


def ink_top(design, cell):
    """y of the top edge of the highest dot in a cell."""
    first_row = next(r for r, mask in enumerate(cell) if mask)
    return design.ascender - first_row * PIXEL - DOT_INSET


# --- Font --------------------------------------------------------------------

def timestamp():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    return timestampSinceEpoch(epoch)


def build_font(design, cells):
    code_points = sorted(cells)
    row_masks = sorted({mask for _, cell in cells.values() for mask in cell if mask})
    # Row glyphs go first: fontTools finds a component's glyph ID by a linear
    # search of the glyph order, which is then short.
    glyph_order = (
        [".notdef"]
        + [row_glyph_name(design, mask) for mask in row_masks]
        + [char_glyph_name(cp) for cp in code_points])

    glyphs = {".notdef": make_notdef_glyph(design)}
    metrics = {".notdef": (design.half_columns * PIXEL, left_bearing(design, notdef_cell(design)))}
    for cp in code_points:
        columns, cell = cells[cp]
        glyphs[char_glyph_name(cp)] = make_char_glyph(design, cell)
        metrics[char_glyph_name(cp)] = (columns * PIXEL, left_bearing(design, cell))
    for mask in row_masks:
        glyphs[row_glyph_name(design, mask)] = make_row_glyph(design, mask)
        metrics[row_glyph_name(design, mask)] = (design.full_columns * PIXEL,
                                                 left_bearing(design, [mask]))

    em, ascender, descender = design.units_per_em, design.ascender, design.descender
    builder = FontBuilder(em, isTTF=True)
    builder.setupGlyphOrder(glyph_order)
    character_map = {cp: char_glyph_name(cp) for cp in code_points}
    character_map.update({alias: char_glyph_name(cp) for alias, cp in ALIASES.items()})
    builder.setupCharacterMap(character_map)
    builder.setupGlyf(glyphs, calcGlyphBounds=False)  # save() computes them
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ascender, descent=descender, lineGap=0)
    builder.setupNameTable({
        "copyright": copyright_notice(design),
        "familyName": design.family,
        "styleName": STYLE,
        "uniqueFontIdentifier": f"{VERSION};Quorvane;{design.postscript_name}",
        "fullName": design.family,
        "version": VERSION,
        "psName": design.postscript_name,
        "licenseDescription": license_notice(design),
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
        # Half an em in size, 14 % of it below the baseline or 36 % above.
        ySubscriptXSize=em // 2, ySubscriptYSize=em // 2,
        ySubscriptXOffset=0, ySubscriptYOffset=em * 14 // 100,
        ySuperscriptXSize=em // 2, ySuperscriptYSize=em // 2,
        ySuperscriptXOffset=0, ySuperscriptYOffset=em * 36 // 100,
        yStrikeoutSize=PIXEL, yStrikeoutPosition=ascender - design.size // 2 * PIXEL,
        sTypoAscender=ascender, sTypoDescender=descender, sTypoLineGap=0,
        usWinAscent=ascender, usWinDescent=-descender,
        ulCodePageRange1=CODE_PAGE_LATIN_1 | CODE_PAGE_CHINESE_SIMPLIFIED,
        ulCodePageRange2=0,
        sxHeight=ink_top(design, cells[ord("x")][1]),
        sCapHeight=ink_top(design, cells[ord("H")][1]),
        usDefaultChar=0,
        usBreakChar=0x20,
        usMaxContext=0,
    )
    builder.setupPost(keepGlyphNames=False, isFixedPitch=1,
                      underlinePosition=descender + PIXEL // 2,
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
        lowestRecPPEM=design.size,
        macStyle=0,
    )
    return builder.font


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size", type=int, choices=sorted(DESIGNS), default=12,
                        help="font pixels an em (default: 12)")
    parser.add_argument("--style", choices=sorted(STYLES),
                        help="the 16-pixel font with GB2312 drawn from this ISAS font")
    parser.add_argument("-o", "--output", type=Path,
                        help="where to write the font (default: resources/FZfixel<size>[<style>].ttf)")
    args = parser.parse_args()
    design = DESIGNS[args.size]
    if args.style:
        design = replace(DESIGNS[16], style=STYLES[args.style])
    output = args.output or design.output

    cells, centred, moved_down = collect_cells(design)
    font = build_font(design, cells)
    output.parent.mkdir(parents=True, exist_ok=True)
    font.save(output)

    print(f"{output}: {len(cells)} characters, "
          f"{len(font.getGlyphOrder())} glyphs, "
          f"{output.stat().st_size} bytes", file=sys.stderr)
    print(f"centred {len(centred)}: {''.join(map(chr, centred))}", file=sys.stderr)
    print(f"moved down {len(moved_down)}: {''.join(map(chr, moved_down))}",
          file=sys.stderr)


if __name__ == "__main__":
    try:
        main()
    except FontBuildError as error:
        sys.exit(f"make_pixel_font: {error}")
