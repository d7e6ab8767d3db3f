#!/usr/bin/env python3
"""Writes the piece sets drawn for this program as SVG files.

Each set is twelve drawings (wk.svg, bp.svg, ...) on a 45 x 45 canvas, made of plain shapes
(circles, rectangles, straight paths), so that they stay sharp at any square size. The board
reads them from resources/gui/default/sets/NAME/. Run from the repository root:

    python3 tools/piece-sets/make.py [OUTPUT_ROOT]

"geometric": flat pieces, light or dark with a dark outline.
"tokens": round discs, light or dark, with the piece's outline drawn on the disc.
"""
import os
import sys

BASE = '<rect x="10" y="35" width="25" height="5" rx="1.5"/>'

# Each piece: its body (filled shapes) and its details (lines in the contrasting colour).
SHAPES = {
    "p": ('<circle cx="22.5" cy="13" r="5.5"/>'
          '<path d="M18.5,19 L26.5,19 L30,35 L15,35 Z"/>' + BASE, ""),
    "r": ('<path d="M14,35 L15.5,17 L29.5,17 L31,35 Z"/>'
          '<path d="M12,17 V8 H16.5 V12 H20.5 V8 H24.5 V12 H28.5 V8 H33 V17 Z"/>' + BASE,
          '<path d="M15.5,21 H29.5"/>'),
    "n": ('<path d="M14,35 L16,26 L22,20 L13,22 L10,18 L17,10 L20,5 L22,9 L27,8 '
          'L32,14 L33,35 Z"/>' + BASE,
          '<circle cx="21" cy="13" r="1.2"/>'),
    "b": ('<path d="M16,35 C12,26 17,16 22.5,11 C28,16 33,26 29,35 Z"/>'
          '<circle cx="22.5" cy="8" r="3"/>' + BASE,
          '<path d="M25.5,17 L20.5,24"/>'),
    "q": ('<path d="M12,35 L9,15 L13,26 L15.5,11 L19,24 L22.5,9 L26,24 L29.5,11 L32,26 '
          'L36,15 L33,35 Z"/>'
          '<circle cx="9" cy="13" r="2.2"/><circle cx="15.5" cy="9" r="2.2"/>'
          '<circle cx="22.5" cy="7" r="2.2"/><circle cx="29.5" cy="9" r="2.2"/>'
          '<circle cx="36" cy="13" r="2.2"/>' + BASE,
          '<path d="M12.5,30 H32.5"/>'),
    "k": ('<path d="M13,35 L11,20 Q22.5,14 34,20 L32,35 Z"/>'
          '<rect x="21" y="4" width="3" height="13"/>'
          '<rect x="17.5" y="7.5" width="10" height="3"/>' + BASE,
          '<path d="M12.5,29 H32.5"/>'),
}

LIGHT = "#f4f4f0"
DARK = "#2b2b2b"
LINE = "#1a1a1a"


def svg(content):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="45" height="45" '
            'viewBox="0 0 45 45">\n' + content + '\n</svg>\n')


def geometric(colour, piece):
    body, details = SHAPES[piece]
    fill, detail = (LIGHT, LINE) if colour == "w" else (DARK, LIGHT)
    return svg(f'<g fill="{fill}" stroke="{LINE}" stroke-width="1.5" '
               f'stroke-linejoin="round">{body}</g>'
               f'<g fill="{detail}" stroke="{detail}" stroke-width="1.5" '
               f'stroke-linecap="round">{details}</g>')


def tokens(colour, piece):
    body, details = SHAPES[piece]
    disc, line = (LIGHT, LINE) if colour == "w" else (DARK, LIGHT)
    # The piece, shrunk onto the disc, in outline only: the disc says the colour.
    inner = "translate(22.5,23) scale(0.66) translate(-22.5,-22.5)"
    return svg(f'<circle cx="22.5" cy="22.5" r="20.5" fill="{disc}" stroke="{LINE}" '
               f'stroke-width="1.5"/>'
               f'<g transform="{inner}" fill="none" stroke="{line}" stroke-width="2.2" '
               f'stroke-linejoin="round" stroke-linecap="round">{body}{details}</g>')


SETS = {"geometric": geometric, "tokens": tokens}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "resources/gui/default/sets"
    for name, draw in SETS.items():
        directory = os.path.join(root, name)
        os.makedirs(directory, exist_ok=True)
        for colour in "wb":
            for piece in SHAPES:
                with open(os.path.join(directory, colour + piece + ".svg"), "w") as out:
                    out.write(draw(colour, piece))


if __name__ == "__main__":
    main()
