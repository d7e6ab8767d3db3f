#!/usr/bin/env bash
# Analyses a game of 60 moves in Kestrion's window on a virtual X display, at a fixed depth,
# saves it and has an independent PGN reader (chess.js, tools/match/check-pgn.sh) read it back:
#   tools/desktop-xvfb/analyse-game.sh [DEPTH] [SHOT]   (defaults 12, /tmp/shots-analysis/game-analysis.png)
# The game is Adams - Sadler, London 1988 (adams-sadler-1988.pgn beside this script, from the
# public-domain game collection of Debian's gnuchess-book). File / Load starts it between two
# humans, Game / Analyse whole game... (Ctrl+Shift+A) runs Kestrion Pro over its 120
# positions at DEPTH, the window with the graph below the board is pictured, Ctrl+S saves the
# game in place. The saved file must carry an [%eval] for each of the 119 moves, the Annotator
# and glyphs; chess.js must read it. The time the analysis took, as the program logs it, is
# printed. Needs xvfb, xauth, xdotool, imagemagick (./dev setup xvfb) and node with npm.
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
DEPTH=${1:-12}
SHOT=${2:-/tmp/shots-analysis/game-analysis.png}
SCRIPT=analyse-game.sh
source tools/desktop-xvfb/common.sh
mkdir -p "$(dirname "$SHOT")"
GAME="$WORK/adams-sadler.pgn"
cp tools/desktop-xvfb/adams-sadler-1988.pgn "$GAME"
write_two_humans_settings
start_program
load_game "$GAME"
# The game's end (1-0) is announced in a message.
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
# The dialog opens on the engine (Kestrion Pro, as for the analysis window); Tab, Tab reaches
# the depth.
xdotool key --clearmodifiers ctrl+shift+a
sleep 1
xdotool key Tab Tab ctrl+a
xdotool type "$DEPTH"
xdotool key Return
wait_for_log "Game analysis finished" 1200 0.5 "the analysis did not finish"
grep -q "Game analysis finished.*(depth $DEPTH each)" "$LOG" || fail "not analysed at depth $DEPTH: $(grep "Game analysis" "$LOG")"
sleep 1
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
# The position after White's 23rd move, chosen on the graph.
xdotool key Home
for _ in $(seq 45); do xdotool key Right; done
sleep 0.5
import -window root "$WORK/screen-full.png"
convert "$WORK/screen-full.png" -crop 800x800+0+0 +repage -resize 75% -strip -colors 96 "PNG8:$SHOT"
xdotool key --clearmodifiers ctrl+s
sleep 1
xdotool key Return
# The writer breaks long lines anywhere, inside a command as well: counted on one line.
evals=$(tr '\n' ' ' <"$GAME" | grep -o "\[%eval [^]]*\]" | wc -l)
[ "$evals" -ge 119 ] || fail "only $evals [%eval] comments in the saved game: $(cat "$GAME")"
grep -q "^\[Annotator " "$GAME" || fail "no Annotator tag: $(cat "$GAME")"
glyphs=$(grep -oE '\$[246]\b' "$GAME" | wc -l)
[ "$glyphs" -ge 1 ] || fail "no glyphs in the saved game: $(cat "$GAME")"
tools/match/check-pgn.sh "$GAME" || fail "chess.js did not read the saved game"
cp "$GAME" "$(dirname "$SHOT")/adams-sadler-analysed.pgn"
quit_program
grep -o "Game analysis finished.*" "$LOG" | head -1
echo "$SCRIPT: $evals evaluations, $glyphs glyphs; picture and game in $(dirname "$SHOT")"
