#!/usr/bin/env bash
# The window's layout on three screens:
#   tools/desktop-xvfb/layout.sh [DIRECTORY]
# for each of 1024x768, 1280x1024 and 1920x1080 starts the program (KESTRION, default
# build/release/kestrion) for the first time on a virtual display of that size, measures the
# board on the screen and prints its square size, saves a screenshot (DIRECTORY, default
# docs/images, as layout-WIDTHxHEIGHT.png, scaled down), then drags the engine window by its
# title bar as a player would, quits, starts the program again in the same HOME and checks
# that the board stands where it was and the engine window's remembered place is kept (a
# second screenshot, layout-WIDTHxHEIGHT-restarted.png; which window is in front is not
# remembered). Fails when a window does not appear, the board is not made of whole squares,
# the drag is not remembered or the program does not end cleanly. Needs xvfb,
# xdotool and imagemagick (./dev setup xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
OUT=${1:-docs/images}
mkdir -p "$OUT"

if [ -z "${SCREEN:-}" ]; then
  for screen in 1024x768 1280x1024 1920x1080; do
    SCREEN=$screen "$0" "$OUT"
  done
  exit 0
fi

SCRIPT="layout.sh $SCREEN"
source tools/desktop-xvfb/common.sh

# A small picture of the whole screen for the documentation.
shot() {  # FILE
  import -window root "$WORK/shot.png"
  convert "$WORK/shot.png" -resize 640x -colors 128 "$1"
}
# Fine logging only, so that the log says what the layout gave: a first start otherwise.
write_desktop_settings LOG_LEVEL java.lang.string FINE

start_program
WIDTH=${SCREEN%x*}
HEIGHT=${SCREEN#*x}
echo "$SCRIPT: main window $(xdotool getwindowgeometry "$WINDOW" | grep -o '[0-9]*x[0-9]*$')," \
  "board at ($X0,$Y0), $((8 * S)) pixels, squares of $S pixels"
[ "$SIZE" -eq $((8 * S)) ] || fail "the board is $SIZE pixels, not eight whole squares"
LOGGED=$(grep -o 'Laid out in .*' "$LOG" | tail -1)
echo "$SCRIPT: the log says: $LOGGED"
[[ "$LOGGED" == *"squares of $S pixels" ]] || fail "the log's square size is not the board's"
shot "$OUT/layout-$SCREEN.png"

# The engine window's title bar lies right of the board, at the board window's title bar's
# height (the board's frame is a few pixels wide; its title bar a little more than 20 high).
GRAB_X=$((X0 + 8 * S + 120))
GRAB_Y=$((Y0 - 12))
xdotool mousemove "$GRAB_X" "$GRAB_Y" sleep 0.2 mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((GRAB_X - 20 * step)) $((GRAB_Y + 15 * step))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5
quit_program
SETTINGS="$WORK/home/.kestrion/desktop-0.5.xml"
grep -q 'NAME="LAYOUT_BY_HAND" VALUE="true"' "$SETTINGS" ||
  fail "the dragged engine window was not taken for an arrangement by hand"
ENGINE_BEFORE=$(grep -o 'NAME="LAYOUT_ENGINE" VALUE="[^"]*"' "$SETTINGS")
echo "$SCRIPT: remembered $ENGINE_BEFORE"

BEFORE="$X0 $Y0 $S"
start_program
echo "$SCRIPT: after the restart the board is at ($X0,$Y0), squares of $S pixels"
[ "$X0 $Y0 $S" = "$BEFORE" ] || fail "the board moved from $BEFORE to $X0 $Y0 $S"
shot "$OUT/layout-$SCREEN-restarted.png"
quit_program
ENGINE_AFTER=$(grep -o 'NAME="LAYOUT_ENGINE" VALUE="[^"]*"' "$SETTINGS")
[ "$ENGINE_AFTER" = "$ENGINE_BEFORE" ] || fail "the engine window moved: $ENGINE_AFTER"
echo "$SCRIPT: layout of ${WIDTH}x${HEIGHT} kept across the restart"
