#!/usr/bin/env bash
# Draws arrows and marked squares on Kestrion's board on a virtual X display, saves the game
# and pictures the window with the analysis on:
#   tools/desktop-xvfb/marks.sh [SHOT.png]   (default /tmp/marks.png)
# A game of two humans (1.e4 e5 2.Nf3 Nc6 3.Bb5) is loaded with File / Load; right-button
# drags as a hand makes them draw an arrow in each colour the modifier keys choose (none
# green, Shift red, Ctrl yellow, Alt blue), right clicks mark two squares, Ctrl+S saves the
# game into its file, which must hold them as [%cal ...] and [%csl ...] after 3.Bb5, and
# Ctrl+A starts the analysis, whose best move the board shows as an arrow of its own. Needs
# xvfb, xauth, xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-/tmp/marks.png}
SCRIPT=marks.sh
source tools/desktop-xvfb/common.sh
GAME="$WORK/ruy-lopez.pgn"
cat >"$GAME" <<'PGN'
[Event "Club night"]
[Site "?"]
[Date "2027.01.03"]
[Round "1"]
[White "Ann"]
[Black "Ben"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 *
PGN
# The file names both players, so the game is theirs, two humans at the board.

# A right-button drag from square to square (the same square: a right click), with a
# modifier key held when one is given.
mark() {  # from-file from-rank to-file to-rank [key]
  local x0 y0 x1 y1
  x0=$(square_x "$1") y0=$(square_y "$2") x1=$(square_x "$3") y1=$(square_y "$4")
  [ -n "${5:-}" ] && xdotool keydown "$5"
  xdotool mousemove "$x0" "$y0" mousedown 3
  for step in 1 2 3 4; do
    xdotool mousemove $((x0 + (x1 - x0) * step / 4)) $((y0 + (y1 - y0) * step / 4))
    sleep 0.05
  done
  xdotool mouseup 3
  [ -n "${5:-}" ] && xdotool keyup "$5"
  sleep 0.2
}

start_program
load_game "$GAME"
mark 1 5 2 6            # b5-c6, green
mark 6 8 5 6 shift      # g8-f6, red
mark 5 3 4 5 ctrl       # f3-e5, yellow
mark 4 5 4 5            # e5, green
mark 2 6 2 6 alt        # c6, blue
xdotool key --clearmodifiers ctrl+s
sleep 1
xdotool key Return
grep -q "3\. Bb5 {\[%cal Gb5c6,Rg8f6,Yf3e5\] \[%csl Ge5,Bc6\]}" "$GAME" ||
  fail "the saved file does not hold the marks after 3.Bb5: $(cat "$GAME")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
sleep 4
import -window "$WINDOW" "$WORK/window.png"
convert "$WORK/window.png" -resize 75% -colors 256 "$SHOT"
quit_program
echo "$SCRIPT: marks saved in the game and pictured in $SHOT"
