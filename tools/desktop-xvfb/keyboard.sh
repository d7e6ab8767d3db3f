#!/usr/bin/env bash
# Plays against Kestrion's window on a virtual X display with the keyboard alone:
#   tools/desktop-xvfb/keyboard.sh [SCREENSHOT.png]
# starts the program (KESTRION, default build/release/kestrion) on Xvfb with a fresh HOME,
# brings the focus to the move box with Ctrl+L, types h4 and Enter, waits for the engine's
# answer in the log, types Ctrl+L and "N" so that the box offers the knight moves, saves a
# screenshot of the window with that list open, plays Nf3 with Enter, steps back with Left
# while the box keeps the focus, and quits with Ctrl+Q. Fails when a typed move is not played,
# the engine does not answer or the program does not end cleanly. Needs xvfb, xauth, xdotool
# and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-move-box.png}
SCRIPT=keyboard.sh
source tools/desktop-xvfb/common.sh

# Fine logging, so that the log shows each move's PGN and the engine's answer.
write_desktop_settings LOG_LEVEL java.lang.string FINE

start_program
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 80 "h4"
xdotool key Return
wait_for_log "PGN:" 20 0.25 "the typed h4 entered no move"
wait_for_log "EngineStats:" 120 0.5 "the engine did not answer 1.h4"
sleep 1
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 80 "N"
sleep 1
import -window root -crop 560x560+0+0 "$SHOT"
echo "keyboard.sh: screenshot $SHOT"
xdotool key Escape BackSpace
xdotool type --delay 80 "Nf3"
xdotool key Return
for _ in $(seq 40); do
  [ "$(grep -c "EngineStats:" "$LOG")" -ge 2 ] && break
  sleep 0.5
done
[ "$(grep -c "EngineStats:" "$LOG")" -ge 2 ] || fail "the typed Nf3 was not played and answered"
xdotool key Left
sleep 0.3

quit_program
echo "keyboard.sh: moves typed and played, engine answers and clean exit seen"
