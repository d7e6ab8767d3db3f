#!/usr/bin/env bash
# Pictures of Edit / Preferences and of the board in two looks, on a virtual X display:
#   tools/desktop-xvfb/preferences.sh [DIRECTORY]
# starts the program (KESTRION, default build/release/kestrion) with a fresh HOME, plays 1.e4
# by dragging and waits for the engine's answer, opens the preferences with Ctrl+, and saves
# the dialog as DIRECTORY/preferences.png; then chooses, with the keyboard as a user would,
# Brown wood with the Geometric pieces and Blue with the Tokens, and saves the board in each,
# side by side, as DIRECTORY/themes.png. It checks that the settings file kept the last choice
# and quits with Ctrl+Q. Needs xvfb, xauth, xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
OUT=${1:-docs/images}
SCRIPT=preferences.sh
source tools/desktop-xvfb/common.sh

write_desktop_settings LOG_LEVEL java.lang.string FINE
cat >"$WORK/home/.kestrion/engine-settings-0.5.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<SETTINGS>
  <SETTING NAME="GAME_MODE" VALUE="0" DESCRIPTION="Fixed depth" TYPE="int" />
  <SETTING NAME="FIXED_DEPTH" VALUE="4" DESCRIPTION="Depth" TYPE="int" />
</SETTINGS>
XML

start_program
drag_square 4 2 4 4
for _ in $(seq 60); do grep -q "EngineStats:" "$LOG" 2>/dev/null && break; sleep 0.25; done
grep -q "EngineStats:" "$LOG" || fail "no answer to 1.e4"
sleep 0.5

xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+comma
DIALOG=$(timeout 20 xdotool search --sync --onlyvisible --name "^Preferences$" | head -1) ||
  fail "no Preferences dialog"
# Beside the board, so that the board shows each choice.
xdotool windowmove "$DIALOG" 600 420
xdotool windowfocus --sync "$DIALOG" 2>/dev/null || true
sleep 0.5
import -window "$DIALOG" "$OUT/preferences.png"

board_picture() {  # FILE
  sleep 0.5
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -crop "${SIZE}x${SIZE}+${X0}+${Y0}" +repage "$1"
}
# The board colours' list has the focus when the dialog opens; a key changes its choice.
xdotool key Down           # Brown wood
xdotool key Tab Down       # the pieces: Geometric
board_picture "$WORK/wood.png"
xdotool key shift+Tab Down # Blue
xdotool key Tab Down       # Tokens
board_picture "$WORK/blue.png"
convert "$WORK/wood.png" "$WORK/blue.png" -bordercolor white -border 4 +append "$OUT/themes.png"
echo "$SCRIPT: $OUT/preferences.png $OUT/themes.png"

SETTINGS="$WORK/home/.kestrion/desktop-0.5.xml"
grep -q 'NAME="BOARD_THEME" VALUE="blue"' "$SETTINGS" || fail "the theme was not kept"
grep -q 'NAME="PIECE_SET" VALUE="tokens"' "$SETTINGS" || fail "the piece set was not kept"
xdotool key Escape
sleep 0.3
quit_program
echo "$SCRIPT: passed"
