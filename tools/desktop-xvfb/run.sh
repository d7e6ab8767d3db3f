#!/usr/bin/env bash
# Plays one move against Kestrion's window on a virtual X display:
#   tools/desktop-xvfb/run.sh [SCREENSHOT.png]
# starts the program (KESTRION, default build/release/kestrion) on Xvfb with a fresh HOME,
# drags the h-pawn from h2 to h4 with xdotool (press, move, release; a move the opening book
# does not know, so that the engine thinks and its thinking lines show), waits for the
# engine's answer in the log, saves a screenshot of the window, turns the board with Ctrl+F
# and checks that it turned, and quits with Ctrl+Q. Fails when the window does not appear,
# the drag enters no move, the answer does not come, the board does not turn or the program
# does not end cleanly (status 0, "Shutdown Kestrion." in the log). Needs xvfb, xauth,
# xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-desktop-xvfb.png}
SCRIPT=run.sh
source tools/desktop-xvfb/common.sh

# Fine logging, so that the log shows the engine's answer ("EngineStats: ...").
write_desktop_settings LOG_LEVEL java.lang.string FINE

start_program
drag_square 7 2 7 4
wait_for_log "PGN:" 20 0.25 "the drag from h2 to h4 entered no move"
wait_for_log "EngineStats:" 120 0.5 "the engine did not answer 1.h4"
sleep 1
import -window "$WINDOW" "$SHOT"
echo "run.sh: screenshot $SHOT"

# Ctrl+F turns the board: the square at the board's bottom-left corner (a1, a white rook on
# a dark square) shows h8's black rook afterwards.
corner() {
  import -window root -crop "$((S - 8))x$((S - 8))+$((X0 + 4))+$((Y0 + 7 * S + 4))" "$1"
}
corner "$WORK/corner-before.png"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+f
sleep 0.5
corner "$WORK/corner-after.png"
DIFF=$(compare -metric AE "$WORK/corner-before.png" "$WORK/corner-after.png" null: 2>&1 || true)
[ "${DIFF%% *}" -gt 50 ] 2>/dev/null || fail "Ctrl+F did not turn the board ($DIFF pixels changed)"

quit_program
echo "run.sh: window, dragged move, engine answer, turned board and clean exit seen"
