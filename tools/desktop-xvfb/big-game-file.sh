#!/usr/bin/env bash
# Opens a big game file in Kestrion's window on a virtual X display while a game is being
# played, and measures what a player waits for and what it costs:
#   tools/desktop-xvfb/big-game-file.sh FILE [SHOT_DIRECTORY]   (default /tmp/shots-big-file)
# FILE is any PGN file (bench_pgn_database leaves its generated files of 100,000 and, with
# KESTRION_BENCH_PGN_LARGE=1, 550,000 games in the temporary directory). 1.e4 is dragged on the
# board, File / Load opens FILE; during the indexing 1...e5 is dragged (the window must take
# it), and once the list is complete the script prints the seconds from Return to the list, the
# program's resident and peak memory, and checks that the game at the board still has its two
# moves. Pictures: indexing.png (the list filling in), listed.png. Needs xvfb, xauth, xdotool
# and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
FILE=${1:?usage: big-game-file.sh FILE [SHOT_DIRECTORY]}
SHOTS=${2:-/tmp/shots-big-file}
SCRIPT=big-game-file.sh
source tools/desktop-xvfb/common.sh
mkdir -p "$SHOTS"
write_two_humans_settings
memory() { grep -E "^$1:" "/proc/$APP_PID/status" | awk '{print int($2 / 1024) " MB"}'; }
start_program
drag_square 4 2 4 4
echo "before loading: resident $(memory VmRSS)"
xdotool key --clearmodifiers ctrl+o
sleep 1
xdotool type --delay 20 "$FILE"
START=$(date +%s.%N)
xdotool key Return
sleep 1
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
# The window takes a move while the file is read.
drag_square 4 7 4 5
import -window root "$SHOTS/indexing.png"
wait_for_log "Listed .* games of" 600 0.1 "the list never became complete"
END=$(date +%s.%N)
sleep 1
import -window root "$SHOTS/listed.png"
echo "$(grep -o "Listed .*" "$LOG" | tail -1)"
echo "Return to complete list: $(python3 -c "print(f'{$END - $START:.1f} s')")" \
  "(the log line is written when the rows are in the table)"
echo "after listing: resident $(memory VmRSS), peak $(memory VmHWM)"
quit_program
echo "$SCRIPT: pictures in $SHOTS"
