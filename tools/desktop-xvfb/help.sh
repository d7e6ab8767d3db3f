#!/usr/bin/env bash
# The Help menu's windows and the sounds in a real window on a virtual X display:
#   tools/desktop-xvfb/help.sh [MANUAL.png [SHORTCUTS.png]]
# starts the program (KESTRION, default build/release/kestrion) on Xvfb with a fresh HOME and
# no audio device, drags e2-e4 and waits for the engine's answer (the first move's sound finds
# no output: the log must say so once and the game go on), presses F1 and takes a picture of
# the manual, presses Shift+F1 and takes one of the shortcut list, and quits with Ctrl+Q. Fails
# when a window does not appear, the log lacks the line or the program does not end cleanly.
# Needs xvfb, xauth, xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
MANUAL_SHOT=${1:-manual.png}
SHORTCUTS_SHOT=${2:-shortcuts.png}
SCRIPT=help.sh
source tools/desktop-xvfb/common.sh

write_desktop_settings LOG_LEVEL java.lang.string FINE

# No sound server: the machine has no audio output as far as the program can tell.
unset PULSE_SERVER
export PULSE_RUNTIME_PATH="$WORK/no-pulse"
start_program
drag_square 4 2 4 4
wait_for_log "PGN:" 20 0.25 "the drag from e2 to e4 entered no move"
wait_for_log "EngineStats:" 120 0.5 "the engine did not answer 1.e4"
wait_for_log "No audio output device" 20 0.25 "no line about the missing audio output"
[ "$(grep -c "No audio output device" "$LOG")" -eq 1 ] || fail "the missing output was logged twice"

# shows WINDOW-TITLE KEY SHOT: presses KEY in the main window and takes a picture of the
# window titled WINDOW-TITLE, then closes it with Esc.
shows() {
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
  local shown
  shown=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1) ||
    fail "no window titled \"$1\" after $2"
  sleep 1
  import -window "$shown" "$3"
  echo "help.sh: $1: $3"
  xdotool windowfocus --sync "$shown" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  sleep 0.5
}
shows "Manual" F1 "$MANUAL_SHOT"
shows "Keyboard shortcuts" shift+F1 "$SHORTCUTS_SHOT"
quit_program
echo "help.sh: passed"
