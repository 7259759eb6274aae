#!/usr/bin/python3
"""Cuts the game's fonts down to the characters its texts use, for the browser build.

  TwinfallCJK-Regular.ttc    the four faces of Noto Sans CJK (0 Japanese, 1 Korean,
                             2 Simplified and 3 Traditional Chinese), each holding the
                             characters of the languages drawn with it;
  TwinfallLatin-Regular.ttf  DejaVu Sans with the letters Noto Sans CJK lacks (Turkish
                             ğ, ş, ı and the like), the fallback for every face.

The character lists come from twinfall_font_chars. Uses fontTools (Debian: python3-fonttools).
Usage: make-fonts.py CHARS_DIR NOTO_CJK_TTC DEJAVU_SANS_TTF OUT_DIR
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

FACES = ["japanese", "korean", "simplified", "traditional"]


def options():
    o = subset.Options()
    o.layout_features = ["*"]  # shaping (kerning, ligatures, vertical forms) stays as it was
    o.name_IDs = [1, 2, 3, 4, 5, 6]
    o.name_languages = [0x409]
    o.hinting = False  # the text is drawn at large sizes, anti-aliased
    o.notdef_outline = True
    o.glyph_names = False
    o.drop_tables += ["DSIG", "VORG", "BASE", "JSTF"]
    return o


def cut(font, text):
    s = subset.Subsetter(options())
    s.populate(text=text)
    s.subset(font)
    return font


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read().replace("\n", "")


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    chars, cjk, latin, out = argv[1:]
    os.makedirs(out, exist_ok=True)
    collection = TTCollection()
    for index, face in enumerate(FACES):
        collection.fonts.append(cut(TTFont(cjk, fontNumber=index, lazy=False), read(os.path.join(chars, face + ".txt"))))
    collection.save(os.path.join(out, "TwinfallCJK-Regular.ttc"))
    cut(TTFont(latin, lazy=False), read(os.path.join(chars, "latin.txt"))).save(os.path.join(out, "TwinfallLatin-Regular.ttf"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
