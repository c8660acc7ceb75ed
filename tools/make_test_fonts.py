#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Small fonts for the tests and the fuzz targets' seed corpus.

    make_test_fonts.py fixtures FOLDER   fonts that must be refused (tests)
    make_test_fonts.py corpus FOLDER     well-formed seeds of every format

Fixtures:
  no-head.otf        a CFF font without a head table whose FontMatrix is
                     [3 0 0 3 0 0]: FreeType gives it an em of 0 units
  broken-glyph.ttf   a TrueType font whose glyph for "B" has contour ends
                     out of order, so it alone fails to load, and only
                     when drawn
  escape-tag.ttf     a TrueType font listing a table named ESC [ 2 J that
                     runs past its end, so that the message refusing it
                     quotes a terminal's clear-screen sequence
  wide-ascii.ttf     a TrueType font on the pixel grid whose letters A and B
                     are a full em wide and whose .notdef is half an em: its
                     advances are not the widths CP936 gives the characters
  pair.ttc           a collection of two fonts: an "A" of 4 x 7 font pixels,
                     then wide-ascii.ttf
  strike-8.bdf       a bitmap font with one strike, of 8 pixels
  overhang.ttf       a TrueType font on the pixel grid whose "A" reaches a
                     font pixel left of its advance box: off the grid, it
                     is drawn rather than filled from glyph cells
  rectangles.ttf     letters made of rectangles, as a pixel font's dots are:
                     H a frame around a hole (an inner rectangle turning the
                     other way), O two rectangles overlapping, T two whose
                     shared side runs through sample pixels (which it still
                     covers fully), E one whose side runs along them
Seeds:
  pixel.ttf          the pixel font cut down to a few characters
  dejavu.ttf         DejaVu Sans cut down to a few characters
  cff.otf            a CFF font drawing "A" as a block
  type1.pfa          a Type 1 font drawing "A" as a block
  strike-12.bdf      a bitmap font with a 12-pixel strike: "A" and "中"
  wide-ascii.ttf     the fixture of that name, which the renderer's target
                     draws with too

Needs python3-fonttools (Debian).
"""

import io
import pathlib
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc import eexec
from fontTools.misc.psCharStrings import T2CharString, T1CharString
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.ttCollection import TTCollection

ROOT = pathlib.Path(__file__).resolve().parent.parent
PIXEL_FONT = ROOT / "resources" / "FZfixel12.ttf"
DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

EM = 1200
ASCENT, DESCENT = 1032, -168
# (glyph name, advance, box (x0, y0, x1, y1) or None for no outline). B is
# second, away from the first and last glyphs, which are loaded when a font
# is opened: its fault shows only when it is drawn.
GLYPHS = [(".notdef", 600, None), ("B", 600, (100, 100, 400, 600)), ("A", 600, (100, 0, 500, 700)),
          ("C", 1200, (100, 0, 1100, 1000))]
# On the pixel grid, but wider than CP936 counts them: letters a full em wide
# (12 font pixels for one byte, which the art gives 6 columns), and a
# .notdef box half an em wide for the characters the font lacks (中 among
# them, two bytes: 12 columns).
WIDE_GLYPHS = [(".notdef", 600, (100, 100, 500, 900)), ("A", 1200, (100, 0, 1100, 1000)),
               ("B", 1200, (100, 100, 1100, 600))]
OVERHANGING_GLYPHS = [(".notdef", 600, None), ("A", 600, (-100, 0, 500, 700))]


def finish(builder, family, glyphs):
    builder.setupCharacterMap({ord(name): name for name, _, _ in glyphs if len(name) == 1})
    builder.setupHorizontalMetrics({name: (advance, box[0] if box else 0) for name, advance, box in glyphs})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupPost()


def cff_font(family):
    builder = FontBuilder(EM, isTTF=False)
    builder.setupGlyphOrder([name for name, _, _ in GLYPHS])
    charstrings = {}
    for name, advance, box in GLYPHS:
        program = [advance]
        if box:
            x0, y0, x1, y1 = box
            program += [x0, y0, "rmoveto", x1 - x0, 0, 0, y1 - y0, x0 - x1, 0, "rlineto"]
        charstrings[name] = T2CharString(program=program + ["endchar"])
    builder.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    finish(builder, family, GLYPHS)
    return builder.font


def draw_rectangle(pen, x0, y0, x1, y1):
    """A contour around the rectangle, clockwise when x0 < x1 and y0 < y1."""
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def truetype_font(family, glyph_boxes=GLYPHS):
    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder([name for name, _, _ in glyph_boxes])
    glyphs = {}
    for name, _, box in glyph_boxes:
        pen = TTGlyphPen(None)
        if box:
            x0, y0, x1, y1 = box
            # Two contours, so that their ends can be put out of order.
            for left, right in ((x0, (x0 + x1) // 2), ((x0 + x1) // 2, x1)):
                draw_rectangle(pen, left, y0, right, y1)
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    finish(builder, family, glyph_boxes)
    return builder.font


# (name, contours): rectangles (x0, y0, x1, y1), each turning clockwise
# unless x0 > x1, all half an em wide.
RECTANGLE_GLYPHS = [(".notdef", []), ("H", [(50, 50, 550, 950), (450, 150, 150, 850)]),
                    ("O", [(50, 50, 400, 950), (200, 50, 550, 950)]), ("T", [(50, 0, 315, 1000), (315, 0, 550, 1000)]),
                    ("E", [(10, 0, 590, 1000)])]


def rectangles_font():
    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder([name for name, _ in RECTANGLE_GLYPHS])
    glyphs = {}
    for name, rectangles in RECTANGLE_GLYPHS:
        pen = TTGlyphPen(None)
        for rectangle in rectangles:
            draw_rectangle(pen, *rectangle)
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    # The left side bearing where the rectangles start, so that they stay
    # where they are drawn.
    finish(builder, "Quorvane Rectangles",
           [(name, 600, (min(min(r[0], r[2]) for r in rectangles),) if rectangles else None)
            for name, rectangles in RECTANGLE_GLYPHS])
    return builder.font


def saved(font):
    out = io.BytesIO()
    font.save(out)
    return bytearray(out.getvalue())


def table_offset(data, tag):
    count = struct.unpack_from(">H", data, 4)[0]
    for record in range(12, 12 + 16 * count, 16):
        if data[record:record + 4] == tag:
            return struct.unpack_from(">I", data, record + 8)[0]
    raise KeyError(tag)


def no_head_cff():
    font = cff_font("Quorvane No Head")
    font["CFF "].cff.topDictIndex[0].FontMatrix = [3, 0, 0, 3, 0, 0]
    # Compiling the other tables needs head; dropping it from the compiled
    # font copies them as they are.
    font = TTFont(io.BytesIO(bytes(saved(font))))
    del font["head"]
    return saved(font)


def broken_glyph_truetype():
    font = truetype_font("Quorvane Broken Glyph")
    data = saved(font)
    font = TTFont(io.BytesIO(bytes(data)))
    index = font.getGlyphOrder().index("B")
    start = table_offset(data, b"glyf") + font["loca"][index]
    # numberOfContours, the bounding box, then endPtsOfContours: make the
    # second contour end before the first.
    first_end, second_end = struct.unpack_from(">HH", data, start + 10)
    struct.pack_into(">HH", data, start + 10, second_end, first_end)
    return data


def escape_tag_truetype():
    """A font whose table directory names a table ESC [ 2 J (the terminal's
    clear-screen sequence) that runs past the end of the file: the message
    refusing it quotes the tag."""
    font = truetype_font("Quorvane Escape Tag")
    extra = newTable("ZZZZ")
    extra.data = bytes(16)
    font["ZZZZ"] = extra
    data = saved(font)
    count = struct.unpack_from(">H", data, 4)[0]
    for record in range(12, 12 + 16 * count, 16):
        if data[record:record + 4] == b"ZZZZ":
            data[record:record + 4] = b"\x1b[2J"
            struct.pack_into(">I", data, record + 12, len(data))
    return data


def type1_font():
    """A PFA: clear text, then the private dictionary and charstrings
    encrypted as Type 1 requires (eexec, charstrings with 4 lead bytes)."""
    def charstring(program):
        code = T1CharString(program=program)
        code.compile()
        return eexec.encrypt(b"\0\0\0\0" + code.bytecode, 4330)[0]

    strings = {".notdef": charstring([0, 600, "hsbw", "endchar"]),
               "A": charstring([100, 600, "hsbw", 0, 0, "rmoveto", 400, 0, "rlineto", 0, 700, "rlineto",
                                -400, 0, "rlineto", "closepath", "endchar"])}
    private = b"dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n" \
              b"/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n" \
              b"/MinFeature {16 16} def\n/password 5839 def\n/BlueValues [] def\n" \
              b"2 index /CharStrings %d dict dup begin\n" % len(strings)
    for name, code in strings.items():
        private += b"/%s %d RD " % (name.encode(), len(code)) + code + b" ND\n"
    private += b"end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n" \
               b"mark currentfile closefile\n"
    encrypted = eexec.encrypt(b"\0\0\0\0" + private, 55665)[0].hex()
    clear = ("%!PS-AdobeFont-1.0: QuorvaneType1 001.000\n11 dict begin\n"
             "/FontInfo 1 dict dup begin /FamilyName (Quorvane Type1) readonly def end readonly def\n"
             "/FontName /QuorvaneType1 def\n/PaintType 0 def\n/FontType 1 def\n"
             "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 600 700} readonly def\n"
             "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put readonly def\n"
             "currentdict end\ncurrentfile eexec\n")
    lines = "\n".join(encrypted[i:i + 64] for i in range(0, len(encrypted), 64))
    zeros = ("0" * 64 + "\n") * 8
    return (clear + lines + "\n" + zeros + "cleartomark\n").encode()


def collection(*fonts):
    pair = TTCollection()
    pair.fonts = [TTFont(io.BytesIO(bytes(saved(font)))) for font in fonts]
    out = io.BytesIO()
    pair.save(out)
    return out.getvalue()


def bdf_font(pixels, glyphs):
    """A BDF font of one strike: glyphs maps a character to its rows, each a
    string of "#" and "." as wide as the glyph advances, the last row on the
    baseline's lower side."""
    lines = ["STARTFONT 2.1", f"FONT -quorvane-strike-medium-r-normal--{pixels}-{pixels * 10}-75-75-c-"
             f"{pixels * 10}-iso10646-1", f"SIZE {pixels} 75 75", f"FONTBOUNDINGBOX {pixels} {pixels} 0 -1",
             "STARTPROPERTIES 5", f"PIXEL_SIZE {pixels}", f"FONT_ASCENT {pixels - 1}", "FONT_DESCENT 1",
             'CHARSET_REGISTRY "ISO10646"', 'CHARSET_ENCODING "1"', "ENDPROPERTIES", f"CHARS {len(glyphs)}"]
    for character, rows in glyphs.items():
        width = len(rows[0])
        lines += [f"STARTCHAR U+{ord(character):04X}", f"ENCODING {ord(character)}", "SWIDTH 1000 0",
                  f"DWIDTH {width} 0", f"BBX {width} {len(rows)} 0 -1", "BITMAP"]
        lines += ["%0*X" % ((width + 7) // 8 * 2, int(row.replace("#", "1").replace(".", "0"), 2) << (-width % 8))
                  for row in rows]
        lines.append("ENDCHAR")
    return ("\n".join(lines + ["ENDFONT", ""])).encode()


def subset(path, text):
    options = Options()
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(path)
    subsetter = Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    return saved(font)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("fixtures", "corpus"):
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    if sys.argv[1] == "fixtures":
        files = {"no-head.otf": no_head_cff(), "broken-glyph.ttf": broken_glyph_truetype(),
                 "escape-tag.ttf": escape_tag_truetype(),
                 "wide-ascii.ttf": saved(truetype_font("Quorvane Wide ASCII", WIDE_GLYPHS)),
                 "pair.ttc": collection(truetype_font("Quorvane Pair"),
                                        truetype_font("Quorvane Wide ASCII", WIDE_GLYPHS)),
                 "rectangles.ttf": saved(rectangles_font()),
                 "overhang.ttf": saved(truetype_font("Quorvane Overhang", OVERHANGING_GLYPHS)),
                 "strike-8.bdf": bdf_font(8, {" ": ["." * 8] * 8, "A": ["...##...", "..#..#..", ".#....#.",
                                                                        ".######.", ".#....#.", ".#....#.",
                                                                        ".#....#.", "........"]})}
    else:
        files = {"pixel.ttf": subset(PIXEL_FONT, "中A点阵g"), "dejavu.ttf": subset(DEJAVU, "Ag中"),
                 "cff.otf": saved(cff_font("Quorvane CFF")), "type1.pfa": type1_font(),
                 "strike-12.bdf": bdf_font(12, {"A": ["......"] * 2 + ["..##..", ".#..#.", "#....#", "######", "#....#"] * 2,
                                                "中": ["......#....."] * 2 + ["############"] * 8 + ["......#....."] * 2}),
                 "wide-ascii.ttf": saved(truetype_font("Quorvane Wide ASCII", WIDE_GLYPHS))}
    for name, data in files.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
