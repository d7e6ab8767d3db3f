#!/usr/bin/env bash
# Analyses a position in Kestrion's window with an outside engine at three lines, on a virtual X
# display, and saves a screenshot:
#   tools/desktop-xvfb/outside-analysis.sh [SHOT]   (default /tmp/shots-play/analysis.png)
# Debian's Stockfish is the analyser (three lines); after 1.e4 e5, played by hand, the window is
# pictured when Stockfish has reached depth 12. Needs xvfb, xauth,
# xdotool, imagemagick (./dev setup xvfb) and /usr/games/stockfish.
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-/tmp/shots-play/analysis.png}
SCRIPT=outside-analysis.sh
[ -x /usr/games/stockfish ] || { echo "$SCRIPT: /usr/games/stockfish is not installed" >&2; exit 2; }
source tools/desktop-xvfb/common.sh
mkdir -p "$(dirname "$SHOT")"
cat >"$WORK/home/.kestrion/engines.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ENGINES VERSION="1">
  <ENGINE NAME="Stockfish" PROTOCOL="uci" COMMAND="/usr/games/stockfish"/>
</ENGINES>
XML
write_desktop_settings LOG_LEVEL java.lang.string FINE DEFAULT_GAME_BLACK_ENGINE boolean false \
  ANALYSIS_ENGINE java.lang.string Stockfish ANALYSIS_LINES int 3
start_program
drag_square 4 2 4 4
drag_square 4 7 4 5
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
wait_for_log "< info depth 12 .*multipv 3" 100 0.2 "no third line from Stockfish at depth 12"
sleep 1
import -window root "$SHOT"
quit_program
echo "$SCRIPT: screenshot $SHOT"
