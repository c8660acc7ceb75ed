#!/usr/bin/env python3
"""Draws the 128 × 128 window icon: the character 点 ("dot") as a 12 × 12
dot matrix on a rounded tile, in the style of the art the tool makes.

Standard library only, so that the icon can be remade on any machine:
    python3 tools/make_icon.py resources/icons/quorvane.png
"""
import struct
import sys
import zlib

SIZE = 128
GLYPH = [  # 点 at 12 × 12, "#" marks ink
    "....#.......",
    "....#######.",
    "....#.......",
    ".##########.",
    ".#........#.",
    ".#........#.",
    ".#........#.",
    ".##########.",
    "............",
    ".#..#..#..#.",
    "#...#...#..#",
    "............",
]
CELL = 9            # pitch of the matrix in pixels
DOT = 7             # side of one dot
ORIGIN = (SIZE - 12 * CELL) // 2 + 1
CORNER = 22         # radius of the tile's corners
TILE_TOP = (52, 101, 164)
TILE_BOTTOM = (24, 56, 105)
INK = (255, 255, 255, 255)
NO_INK = (255, 255, 255, 40)


def inside_tile(x, y):
    """Coverage of pixel (x, y) by the rounded tile, 0.0 to 1.0, sampled 4 × 4."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, CORNER), SIZE - CORNER)
            cy = min(max(py, CORNER), SIZE - CORNER)
            hits += (px - cx) ** 2 + (py - cy) ** 2 <= CORNER ** 2
    return hits / 16


def dot_at(x, y):
    """The dot colour covering pixel (x, y), or None between dots."""
    col, dx = divmod(x - ORIGIN, CELL)
    row, dy = divmod(y - ORIGIN, CELL)
    if not (0 <= row < 12 and 0 <= col < 12 and dx < DOT and dy < DOT):
        return None
    return INK if GLYPH[row][col] == "#" else NO_INK


def blend(under, over):
    alpha = over[3] / 255
    return tuple(round(u * (1 - alpha) + o * alpha) for u, o in zip(under, over[:3]))


def pixel(x, y):
    coverage = inside_tile(x, y)
    if coverage == 0:
        return (0, 0, 0, 0)
    t = y / (SIZE - 1)
    colour = tuple(round(a * (1 - t) + b * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))
    dot = dot_at(x, y)
    if dot:
        colour = blend(colour, dot)
    return colour + (round(255 * coverage),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.png")
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
