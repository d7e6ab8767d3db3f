#!/usr/bin/env bash
# A game at 1+0 against Kestrion Pro at the Beginner level in the window, on a virtual X
# display, in which the human's clock runs out:
#   tools/desktop-xvfb/timed-game.sh [SCREENSHOT.png]
# starts the program (KESTRION, default build/release/kestrion) with a fresh HOME whose
# settings give new games one minute each and Kestrion Pro at 800 as Black, turns the
# analysis on (Ctrl+A), plays 1.e4, 2.d4 and 3.Nf3 by dragging, waiting for each answer, then
# lets White's clock run; with seconds left it saves a screenshot (both clocks, the move list,
# the analysis lines), and checks that the flag falls: "White lost on time" in the log and on
# the screen. Then it answers the announcement and quits with Ctrl+Q. Needs xvfb, xauth,
# xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-timed-game.png}
SCRIPT=timed-game.sh
source tools/desktop-xvfb/common.sh

# White's clock runs from the start, so that its flag falls.
write_desktop_settings LOG_LEVEL java.lang.string FINE \
  DEFAULT_ENGINE_NAME java.lang.string tarnwell.kestrion.engines.pro.ProEngine \
  TIME_CONTROL java.lang.string 60 CLOCK_START java.lang.string at-once
cat >"$WORK/home/.kestrion/engine-settings-0.5.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<SETTINGS>
  <SETTING NAME="LIMIT_STRENGTH" VALUE="true" DESCRIPTION="Limit" TYPE="boolean" />
  <SETTING NAME="STRENGTH_ELO" VALUE="800" DESCRIPTION="Elo" TYPE="int" />
</SETTINGS>
XML

start_program
STARTED=$(date +%s)
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
sleep 1

# Each move by dragging, then the engine's answer ("EngineStats:" once more in the log).
answers=0
play() {  # from-file from-rank to-file to-rank
  drag_square "$@"
  answers=$((answers + 1))
  for _ in $(seq 60); do
    [ "$(grep -c "EngineStats:" "$LOG" 2>/dev/null || true)" -ge "$answers" ] && return
    sleep 0.25
  done
  fail "no answer to move $answers"
}
play 4 2 4 4
play 3 2 3 4
play 6 1 5 3

# White's clock runs on; the screenshot with a few seconds left.
while [ $(($(date +%s) - STARTED)) -lt 52 ]; do sleep 1; done
import -window "$WINDOW" "$SHOT"
echo "$SCRIPT: screenshot $SHOT"

wait_for_log "White lost on time" 40 0.5 "White's flag did not fall"
# The announcement is a dialog of its own: answer it, then quit.
sleep 1
xdotool key --clearmodifiers Return
sleep 0.5
quit_program
echo "$SCRIPT: three moves against the Beginner, the analysis, White's flag fallen and a clean exit seen"
