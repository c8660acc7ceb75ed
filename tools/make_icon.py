#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the program's icon as SVG: the character 点 ("dot") as a 12 × 12 dot
matrix on a rounded tile, in the style of the art the tool makes. The build
renders it to the PNG sizes of the icon theme with rsvg-convert.

Standard library only, so that the icon can be remade on any machine:
    python3 tools/make_icon.py [resources/icons/quorvane.svg]
    python3 tools/make_icon.py --maskable resources/icons/quorvane-maskable.svg
The window carries a 128-pixel rendering of it in its resources:
    rsvg-convert -w 128 -h 128 resources/icons/quorvane.svg -o resources/icons/quorvane.png
The maskable one is for phones, which cut an app's icon to a shape of their
own (a circle, a squircle): the tile fills the square and the matrix stays
inside the circle every such shape keeps (four fifths of the side across).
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


MASKABLE_SCALE = 0.64  # the matrix's 108-unit square within the safe circle's 102


def matrix(maskable):
    paths = f"""  <path fill="#fff" fill-opacity="0.16" d="{dots(False)}"/>
  <path fill="#fff" d="{dots(True)}"/>
"""
    if not maskable:
        return paths
    middle = SIZE // 2
    return (f'  <g transform="translate({middle} {middle}) scale({MASKABLE_SCALE}) translate(-{middle} -{middle})">\n'
            f"{paths}  </g>\n")


def svg(maskable=False):
    corner = 0 if maskable else CORNER
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{TILE_TOP}"/>
      <stop offset="1" stop-color="{TILE_BOTTOM}"/>
    </linearGradient>
  </defs>
  <rect width="{SIZE}" height="{SIZE}" rx="{corner}" fill="url(#tile)"/>
{matrix(maskable)}</svg>
"""


def main():
    arguments = sys.argv[1:]
    maskable = arguments[:1] == ["--maskable"]
    arguments = arguments[maskable:]
    if len(arguments) > 1:
        sys.exit("usage: make_icon.py [--maskable] [OUTPUT.svg]")
    output = Path(arguments[0]) if arguments else DEFAULT_OUTPUT
    output.write_text(svg(maskable), encoding="utf-8")


if __name__ == "__main__":
    main()
