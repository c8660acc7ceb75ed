#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the program's icon as SVG: the character 点 ("dot") as a 12 × 12 dot
matrix on a rounded tile, in the style of the art the tool makes. The build
renders it to the PNG sizes of the icon theme with rsvg-convert.

Standard library only, so that the icon can be remade on any machine:
    python3 tools/make_icon.py [resources/icons/quorvane.svg]
The window carries a 128-pixel rendering of it in its resources:
    rsvg-convert -w 128 -h 128 resources/icons/quorvane.svg -o resources/icons/quorvane.png
"""
import sys
from pathlib import Path

DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "resources" / "icons" / "quorvane.svg"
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
CELL = 9            # pitch of the matrix
DOT = 7             # side of one dot
ORIGIN = (SIZE - 12 * CELL) // 2 + 1
CORNER = 22         # radius of the tile's corners
TILE_TOP = "#3465a4"
TILE_BOTTOM = "#183869"


def dots(ink):
    """One path of the dots that are (or are not) inked, as unit squares."""
    return "".join(f"M{ORIGIN + col * CELL} {ORIGIN + row * CELL}h{DOT}v{DOT}h-{DOT}z"
                   for row, line in enumerate(GLYPH)
                   for col, mark in enumerate(line) if (mark == "#") == ink)


def svg():
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{TILE_TOP}"/>
      <stop offset="1" stop-color="{TILE_BOTTOM}"/>
    </linearGradient>
  </defs>
  <rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="url(#tile)"/>
  <path fill="#fff" fill-opacity="0.16" d="{dots(False)}"/>
  <path fill="#fff" d="{dots(True)}"/>
</svg>
"""


def main():
    if len(sys.argv) > 2:
        sys.exit("usage: make_icon.py [OUTPUT.svg]")
    output = Path(sys.argv[1]) if len(sys.argv) == 2 else DEFAULT_OUTPUT
    output.write_text(svg(), encoding="utf-8")


if __name__ == "__main__":
    main()
