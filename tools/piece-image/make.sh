#!/bin/sh
# Rebuilds resources/gui/default/ChessPieces.gif, the board's piece picture: 240 x 80 pixels,
# 2 rows x 6 columns of 40 x 40 tiles, black pieces in row 0 and white pieces in row 1, the
# columns pawn, bishop, knight, rook, queen, king, with a transparent background.
#
# Source: the Cburnett piece set that Debian's pychess package ships as SVG files
# (/usr/share/pychess/pieces/cburnett, GPL-3+, see resources/gui/default/credits.txt),
# committed unchanged in resources/gui/default/pieces.
# Needs: apt-get install librsvg2-bin imagemagick
# Usage: tools/piece-image/make.sh [SVG directory] [output GIF]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
svgdir=${1:-$root/resources/gui/default/pieces}
out=${2:-$root/resources/gui/default/ChessPieces.gif}
tile=40

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "make.sh: $tool is missing (apt-get install librsvg2-bin imagemagick)" >&2
    exit 1
  }
done
[ -d "$svgdir" ] || {
  echo "make.sh: no piece set in $svgdir" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One row per colour, the tiles in the order the board expects.
for colour in b w; do
  tiles=""
  for piece in p b n r q k; do
    rsvg-convert -w "$tile" -h "$tile" -o "$work/$colour$piece.png" "$svgdir/$colour$piece.svg"
    tiles="$tiles $work/$colour$piece.png"
  done
  # shellcheck disable=SC2086  # the tile list is split on purpose
  convert $tiles -background none +append "$work/row-$colour.png"
done

# GIF keeps one transparent colour only: a pixel is either opaque or not. Cutting the
# anti-aliased edge at half coverage keeps the outlines as thick as the SVG draws them.
convert "$work/row-b.png" "$work/row-w.png" -background none -append \
  -channel A -threshold 50% +channel \
  -strip "$out"

echo "wrote $out ($(identify -format '%wx%h' "$out"))"
