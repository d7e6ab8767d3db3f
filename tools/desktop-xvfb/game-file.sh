#!/usr/bin/env bash
# Opens a game file in Kestrion's window on a virtual X display, plays another move from an
# earlier position (a variation), saves the game back into its file and pictures the window:
#   tools/desktop-xvfb/game-file.sh [SHOT_DIRECTORY]   (default /tmp/shots-games)
# The file holds 1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6 6.Be3 e5 between two humans,
# with a comment; File / Load (the path typed into the file dialog) starts it, Left steps back
# to the position before 6...e5, 6...e6 is dragged instead (a variation), Ctrl+S saves it in
# place. Pictures: opened.png (the opening named), variation.png; the saved file, which must
# hold the variation "(6... e6)" and the comment, is kept as najdorf-saved.pgn. Needs xvfb,
# xauth, xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOTS=${1:-/tmp/shots-games}
SCRIPT=game-file.sh
source tools/desktop-xvfb/common.sh
mkdir -p "$SHOTS"
GAME="$WORK/najdorf.pgn"
cat >"$GAME" <<'PGN'
[Event "Club night"]
[Site "?"]
[Date "2026.12.30"]
[Round "3"]
[White "Ann"]
[Black "Ben"]
[Result "*"]

1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 {the Najdorf} 6. Be3 e5 *
PGN
write_human_settings
start_program
load_game_file "$GAME"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
import -window root "$SHOTS/opened.png"
xdotool key Left
sleep 0.5
drag_square 4 7 4 6
sleep 1
xdotool key --clearmodifiers ctrl+s
sleep 1
import -window root "$SHOTS/variation.png"
xdotool key Return
grep -q "(6\.\.\. e6)" "$GAME" || fail "the saved file has no variation: $(cat "$GAME")"
grep -q "{the Najdorf}" "$GAME" || fail "the saved file lost the comment: $(cat "$GAME")"
cp "$GAME" "$SHOTS/najdorf-saved.pgn"
quit_program
echo "$SCRIPT: pictures and the saved file in $SHOTS"
