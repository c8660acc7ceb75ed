# SPDX-License-Identifier: GPL-2.0-or-later
"""A pixel font made at build time from the installed bitmap fonts against
the committed copy: the same characters, each as wide, and the same em and
vertical metrics. The glyphs themselves may differ where a newer source font
draws a character anew; the font test checks every glyph against its source.
  font_like_committed_test.py MADE COMMITTED
"""
import sys

from fontTools.ttLib import TTFont


def metrics(path):
    """What a font made from other versions of its sources keeps."""
    font = TTFont(path)
    advances = {
        character: font["hmtx"][name][0]
        for character, name in font.getBestCmap().items()
    }
    head, hhea, os2 = font["head"], font["hhea"], font["OS/2"]
    vertical = {
        "unitsPerEm": head.unitsPerEm,
        "ascent": hhea.ascent,
        "descent": hhea.descent,
        "lineGap": hhea.lineGap,
        "sTypoAscender": os2.sTypoAscender,
        "sTypoDescender": os2.sTypoDescender,
        "usWinAscent": os2.usWinAscent,
        "usWinDescent": os2.usWinDescent,
    }
    return advances, vertical


def main(made, committed):
    made_advances, made_vertical = metrics(made)
    committed_advances, committed_vertical = metrics(committed)
    problems = []
    for character in sorted(committed_advances.keys() - made_advances.keys()):
        problems.append(f"U+{character:04X} is missing")
    for character in sorted(made_advances.keys() - committed_advances.keys()):
        problems.append(f"U+{character:04X} is new")
    for character in sorted(made_advances.keys() & committed_advances.keys()):
        if made_advances[character] != committed_advances[character]:
            problems.append(f"U+{character:04X} advances {made_advances[character]}, "
                            f"not {committed_advances[character]}")
    for key, value in committed_vertical.items():
        if made_vertical[key] != value:
            problems.append(f"{key} is {made_vertical[key]}, not {value}")
    for problem in problems[:20]:
        print(f"{made} against {committed}: {problem}")
    if not problems:
        print(f"{made} has the characters and metrics of {committed}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
