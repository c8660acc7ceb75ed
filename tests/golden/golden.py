#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Golden art: what quorvane-cli must write for the calls of cases.tsv.

  golden.py check QUORVANE-CLI   runs each call and compares its bytes with
                                 the committed file (the test suite's check)
  golden.py make QUORVANE-CLI    makes the files anew

The files are made from Debian's bitmap fonts, not by the library: this
script reads WenQuanYi Bitmap Song and misc-fixed itself, lays the glyphs
out on the grid and writes the text art. The other formats are the
command's own bytes, kept only when they decode back to the same cells (the
terminal's reverse-video cells, the SVG's squares, the PNG's pixels), so a
fault in drawing, sampling or composing cannot be committed as expected art.
'make' needs Debian's python3-freetype and the fonts of xfonts-wqy and
xfonts-base; 'check' needs neither.
"""

import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
X11_FONTS = Path("/usr/share/fonts/X11/misc")
BANNER_BYTES = 12  # the longest one-line text, in CP936 bytes
EXTENSIONS = {"text": "txt", "ansi": "ansi", "svg": "svg", "png": "png"}


@dataclass(frozen=True)
class Case:
    name: str
    format: str
    input: bytes | None
    arguments: list[str]

    @property
    def path(self):
        return HERE / f"{self.name}.{EXTENSIONS[self.format]}"


def read_cases():
    cases = []
    for line in (HERE / "cases.tsv").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        name, format, stdin, arguments = line.split("\t")
        text = None if stdin == "-" else stdin.replace("\\n", "\n").encode()
        cases.append(Case(name, format, text, shlex.split(arguments)))
    return cases


def run(cli, case):
    done = subprocess.run([cli, "--format", case.format, *case.arguments], input=case.input or b"",
                          capture_output=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"{case.name}: quorvane-cli exited {done.returncode}: {done.stderr.decode()}")
    return done.stdout


def check(cli):
    cases, failed = read_cases(), 0
    for case in cases:
        if run(cli, case) != case.path.read_bytes():
            print(f"{case.name}: quorvane-cli {shlex.join(case.arguments)} differs from {case.path.name}")
            failed += 1
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


# --- The art, from the bitmap fonts -------------------------------------------

@dataclass
class Options:
    size: int = 12
    symbol: str = "▇"
    blank: str = "\u3000"
    wrap: int | None = None
    vertical: bool = False
    crop: bool = False
    invert: bool = False
    cell: int = 10
    fg: str = "#000000"
    bg: str = "#FFFFFF"
    texts: list[str] | None = None


def parse(arguments):
    options, texts = Options(), []
    words = iter(arguments)
    for word in words:
        if word in ("-s", "--symbol"):
            options.symbol = next(words)
        elif word == "--blank":
            options.blank = next(words)
        elif word == "--size":
            options.size = int(next(words))
        elif word == "--wrap":
            options.wrap = int(next(words))
        elif word == "--cell":
            options.cell = int(next(words))
        elif word in ("--fg", "--bg"):
            setattr(options, word[2:], next(words))
        elif word in ("--vertical", "--crop", "--invert"):
            setattr(options, word[2:], True)
        else:
            texts.append(word)
    options.texts = [" ".join(texts)] if texts else None
    return options


class BitmapFonts:
    """WenQuanYi for the full-width characters and misc-fixed for ASCII, placed
    as the pixel fonts place them: a source row this many pixels above the
    baseline is the art's top row, a narrower glyph centred in its cell."""
    SOURCES = {12: ("wenquanyi_9pt.pcf", "6x12.pcf.gz", 10), 16: ("wenquanyi_12pt.pcf", "8x16.pcf.gz", 14)}

    def __init__(self, size):
        import freetype
        self.freetype = freetype
        wide, narrow, self.top = self.SOURCES[size]
        self.size = size
        self.faces = {2: self.open(wide), 1: self.open(narrow)}

    def open(self, name):
        face = self.freetype.Face(str(X11_FONTS / name))
        face.select_size(0)
        return face

    def cells(self, character):
        """The glyph's cells, rows of booleans: size rows, size columns for a
        character of two CP936 bytes and half as many for one."""
        width = cp936_bytes(character)
        columns = self.size * width // 2
        face = self.faces[width]
        face.load_char(character, self.freetype.FT_LOAD_RENDER | self.freetype.FT_LOAD_TARGET_MONO)
        glyph = face.glyph
        bitmap = glyph.bitmap
        buffer = bitmap.buffer
        shift = (columns - glyph.advance.x // 64) // 2
        rows = [[False] * columns for _ in range(self.size)]
        for y in range(bitmap.rows):
            for x in range(bitmap.width):
                if buffer[y * bitmap.pitch + x // 8] & (0x80 >> (x % 8)):
                    row, column = self.top - glyph.bitmap_top + y, glyph.bitmap_left + x + shift
                    if not (0 <= row < self.size and 0 <= column < columns):
                        raise SystemExit(f"{character!r} is placed apart in the pixel font: choose another")
                    rows[row][column] = True
        return rows


def cp936_bytes(character):
    return len(character.encode("gbk"))


def banners(text, options):
    if options.vertical:
        return list(text)
    if options.wrap is None:
        if sum(map(cp936_bytes, text)) > BANNER_BYTES:
            raise SystemExit(f"{text!r} is too long for one banner")
        return [text]
    cut, banner, length = [], "", 0
    for character in text:
        if banner and length + cp936_bytes(character) > options.wrap:
            cut.append(banner)
            banner, length = "", 0
        banner += character
        length += cp936_bytes(character)
    return cut + [banner]


def banner_cells(banner, fonts):
    glyphs = [fonts.cells(character) for character in banner]
    return [sum((glyph[row] for glyph in glyphs), []) for row in range(fonts.size)]


def cropped(rows):
    """Without the blank rows above and below and the blank columns at either
    side; a block without ink becomes one empty line."""
    inked_rows = [y for y, row in enumerate(rows) if any(row)]
    if not inked_rows:
        return [[]]
    inked_columns = [x for x in range(len(rows[0])) if any(row[x] for row in rows)]
    return [row[inked_columns[0]:inked_columns[-1] + 1] for row in rows[inked_rows[0]:inked_rows[-1] + 1]]


def art_lines(options, fonts):
    """The art as lines of cells (True for ink); an empty list is the empty
    line between banners and between texts."""
    lines = []
    for number, text in enumerate(options.texts):
        if number:
            lines.append([])
        for index, banner in enumerate(banners(text, options)):
            if index and not options.vertical:
                lines.append([])
            block = banner_cells(banner, fonts)
            if options.crop:
                block = cropped(block)
            if options.invert:
                block = [[not cell for cell in row] for row in block]
            lines.extend(block)
    return lines


def text_art(lines, options):
    return "".join("".join(options.symbol if ink else options.blank for ink in line) + "\n"
                   for line in lines).encode()


# --- Reading the command's other formats back into cells ------------------------

def ansi_lines(data):
    lines = []
    for line in data.decode().split("\n")[:-1]:
        cells, reverse = [], False
        while line:
            for token, state in (("\x1b[7m", True), ("\x1b[27m", False)):
                if line.startswith(token):
                    reverse, line = state, line[len(token):]
                    break
            else:
                if not line.startswith("  "):
                    raise SystemExit(f"unexpected terminal text {line!r}")
                cells.append(reverse)
                line = line[2:]
        lines.append(cells)
    return lines


def picture(lines):
    """The art as a picture shows it: every line as wide as the widest."""
    width = max(map(len, lines))
    return [line + [False] * (width - len(line)) for line in lines]


def svg_cells(data, options):
    root = ElementTree.fromstring(data)
    namespace = "{http://www.w3.org/2000/svg}"
    columns, rows = int(root.get("width")) // options.cell, int(root.get("height")) // options.cell
    cells = [[False] * columns for _ in range(rows)]
    group = root.find(f"{namespace}g")
    if root.find(f"{namespace}rect").get("fill") != options.bg or group.get("fill") != options.fg:
        raise SystemExit("the SVG's colours are not the ones asked for")
    for rect in group.iter(f"{namespace}rect"):
        x, y, w, h = (int(rect.get(key)) // options.cell for key in ("x", "y", "width", "height"))
        for row in range(y, y + h):
            for column in range(x, x + w):
                cells[row][column] = True
    return cells


def png_pixels(data):
    """Width, height and rows of RGB triples of an 8-bit RGB PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    position, chunks = 8, {}
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        chunks[kind] = chunks.get(kind, b"") + data[position + 8:position + 8 + length]
        position += 12 + length
    header = chunks[b"IHDR"]
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    if header[8:10] != bytes([8, 2]) or header[12] != 0:
        raise SystemExit("the PNG is not 8-bit RGB without interlacing")
    raw, stride, previous, rows = zlib.decompress(chunks[b"IDAT"]), width * 3, bytearray(width * 3), []
    for y in range(height):
        filter_type, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if filter_type == 1:
                line[i] = (line[i] + left) & 0xFF
            elif filter_type == 2:
                line[i] = (line[i] + up) & 0xFF
            elif filter_type == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif filter_type == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def png_cells(data, options):
    width, height, pixels = png_pixels(data)
    colour = {name: tuple(bytes.fromhex(value[1:])) for name, value in (("fg", options.fg), ("bg", options.bg))}
    cells = []
    for top in range(0, height, options.cell):
        row = []
        for left in range(0, width, options.cell):
            block = {pixels[y][x] for y in range(top, top + options.cell) for x in range(left, left + options.cell)}
            if block not in ({colour["fg"]}, {colour["bg"]}):
                raise SystemExit(f"the PNG's cell at ({left}, {top}) is not one colour of the two")
            row.append(block == {colour["fg"]})
        cells.append(row)
    return cells


def expected_bytes(cli, case, lines, options):
    if case.format == "text":
        return text_art(lines, options)
    made = run(cli, case)
    decoded = {"ansi": lambda: ansi_lines(made), "svg": lambda: svg_cells(made, options),
               "png": lambda: png_cells(made, options)}[case.format]()
    wanted = lines if case.format == "ansi" else picture(lines)
    if decoded != wanted:
        raise SystemExit(f"{case.name}: the command's {case.format} does not show the bitmap fonts' cells")
    return made


def make(cli):
    fonts = {}
    for case in read_cases():
        options = parse(case.arguments)
        if case.input is not None:
            options.texts = case.input.decode().splitlines()
        if options.size not in fonts:
            fonts[options.size] = BitmapFonts(options.size)
        lines = art_lines(options, fonts[options.size])
        case.path.write_bytes(expected_bytes(cli, case, lines, options))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "make"):
        raise SystemExit(__doc__)
    sys.exit({"check": check, "make": make}[sys.argv[1]](sys.argv[2]))
