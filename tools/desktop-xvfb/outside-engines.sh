#!/usr/bin/env bash
# Plays the first moves of a game in Kestrion's window against outside engines, on a virtual X
# display, one game per engine, and saves a screenshot of each:
#   tools/desktop-xvfb/outside-engines.sh [SHOT_DIRECTORY]
# The engines are Debian's: Stockfish (UCI), Fairy-Max (XBoard) and GNU Chess in each protocol
# (gnuchess --uci, and gnuchess started plain: with --xboard it holds its output back over a pipe), listed in the fresh HOME's ~/.kestrion/engines.xml; an
# engine that is not installed is passed over. For each one the program (KESTRION, default
# build/release/kestrion) starts with that engine as Black's default engine on a clock of two
# minutes and a second a move (the engine keeps its own time by it), the e-pawn is
# dragged from e2 to e4, the engine's answer is awaited in the log, then d2-d4 and its answer,
# and the window is saved as SHOT_DIRECTORY/<engine>.png (default /tmp/shots-play). An engine
# whose search fails is pictured with the window's account of it, and the script fails at the
# end; it fails at once when the program does not end cleanly. Needs xvfb, xauth, xdotool and
# imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOTS=${1:-/tmp/shots-play}
SCRIPT=outside-engines.sh
source tools/desktop-xvfb/common.sh
mkdir -p "$SHOTS"

# name|protocol|program|argument
ENGINES=(
  "Stockfish|uci|/usr/games/stockfish|"
  "Fairy-Max|xboard|/usr/games/fairymax|"
  "GNU Chess UCI|uci|/usr/games/gnuchess|--uci"
  "GNU Chess XBoard|xboard|/usr/games/gnuchess|"
)

{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<ENGINES VERSION="1">'
  for entry in "${ENGINES[@]}"; do
    IFS='|' read -r name protocol program argument <<<"$entry"
    [ -x "$program" ] || continue
    echo "  <ENGINE NAME=\"$name\" PROTOCOL=\"$protocol\" COMMAND=\"$program\">"
    [ -n "$argument" ] && echo "    <ARGUMENT VALUE=\"$argument\"/>"
    echo "  </ENGINE>"
  done
  echo '</ENGINES>'
} >"$WORK/home/.kestrion/engines.xml"


answers() { grep -c "EngineStats:" "$LOG" 2>/dev/null || true; }
# Waits for the engine's COUNT-th answer; false when its search failed or no answer came.
wait_for_answers() {  # COUNT
  for _ in $(seq 120); do
    [ "$(answers)" -ge "$1" ] && return 0
    grep -q "The engine gave no move" "$LOG" && return 1
    sleep 0.5
  done
  return 1
}
FAILED=()

for entry in "${ENGINES[@]}"; do
  IFS='|' read -r name _ program _ <<<"$entry"
  [ -x "$program" ] || { echo "$SCRIPT: $program not installed, passed over"; continue; }
  write_desktop_settings LOG_LEVEL java.lang.string FINE DEFAULT_ENGINE_NAME java.lang.string \
    "$name" TIME_CONTROL java.lang.string 120+1
  rm -f "$LOG"
  start_program
  grep -q "Unknown engine" "$LOG" && fail "$name was not found in the engine list"
  shot="$SHOTS/$(echo "$name" | tr ' A-Z' '-a-z').png"
  drag_square 4 2 4 4
  if wait_for_answers 1 && drag_square 3 2 3 4 && wait_for_answers 2; then
    sleep 1
    import -window root "$shot"
    quit_program
    echo "$SCRIPT: $name answered two moves; screenshot $shot"
  else
    # The window's account of the failure is the picture; the program is ended by hand, since
    # its dialog holds the keys.
    sleep 1
    import -window root "$shot"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    cp "$LOG" "${shot%.png}.log"
    FAILED+=("$name")
    echo "$SCRIPT: $name gave no answer: $(grep -m1 "The engine gave no move" "$LOG" || true); screenshot $shot"
  fi
done
[ ${#FAILED[@]} -eq 0 ] || { echo "$SCRIPT: no answer from: ${FAILED[*]}" >&2; exit 1; }
