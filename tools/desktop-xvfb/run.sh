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
[ -x "$KESTRION" ] || { echo "run.sh: $KESTRION not built (./dev build)" >&2; exit 2; }
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (./dev setup xvfb)" >&2; exit 2; }
done

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "run.sh: FAILED: $*" >&2; tail -30 "$WORK/out.log" >&2; [ -f "$WORK/home/.kestrion/desktop.log" ] && tail -20 "$WORK/home/.kestrion/desktop.log" >&2; exit 1; }

# A free display number.
DISPLAY_NUM=91
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do
  DISPLAY_NUM=$((DISPLAY_NUM + 1))
done
Xvfb ":$DISPLAY_NUM" -screen 0 1000x860x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Fine logging, so that the log shows the engine's answer ("EngineStats: ...").
mkdir -p "$WORK/home/.kestrion"
cat >"$WORK/home/.kestrion/desktop-0.5.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<SETTINGS>
  <SETTING NAME="LOG_LEVEL" VALUE="FINE" DESCRIPTION="Loglevel." TYPE="java.lang.string" />
</SETTINGS>
XML
LOG="$WORK/home/.kestrion/desktop.log"

# A sanitizer build of the program reports only leaks of our own code.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/clients/desktop/lsan-qt.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
HOME="$WORK/home" "$KESTRION" >"$WORK/out.log" 2>&1 &
APP_PID=$!

WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name "Kestrion 0.5" | head -1) ||
  fail "no window titled \"Kestrion 0.5\""
xdotool windowmove "$WINDOW" 0 0
xdotool windowfocus --sync "$WINDOW" || true
sleep 1

# Finds the board on the screen: the bounding box of the dark squares' colour is the board.
find_board() {
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
w, h = 1000, 860
xs, ys = [], []
for i in range(0, len(data), 3):
    if data[i:i + 3] == bytes((249, 134, 89)):
        p = i // 3
        xs.append(p % w)
        ys.append(p // w)
if not xs:
    print("0 0 0")
else:
    print(min(xs), min(ys), min(max(xs) - min(xs), max(ys) - min(ys)) + 1)
'
}
# A slow (sanitizer) build may take a while to draw its first frame.
for _ in $(seq 60); do
  read -r X0 Y0 SIZE < <(find_board)
  [ "$SIZE" -ge 160 ] && break
  sleep 0.5
done
[ "$SIZE" -ge 160 ] || fail "no board on the screen"
S=$((SIZE / 8))
square_x() { echo $((X0 + $1 * S + S / 2)); }  # file 0..7
square_y() { echo $((Y0 + (8 - $1) * S + S / 2)); }  # rank 1..8
# A drag as a hand makes it: press on the piece, move the pointer in steps, release.
drag_square() {  # from-file from-rank to-file to-rank
  local x0 y0 x1 y1
  x0=$(square_x "$1") y0=$(square_y "$2") x1=$(square_x "$3") y1=$(square_y "$4")
  xdotool mousemove "$x0" "$y0" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((x0 + (x1 - x0) * step / 6)) $((y0 + (y1 - y0) * step / 6))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
}
drag_square 7 2 7 4
for _ in $(seq 20); do
  grep -q "PGN:" "$LOG" 2>/dev/null && break
  sleep 0.25
done
grep -q "PGN:" "$LOG" || fail "the drag from h2 to h4 entered no move"

for _ in $(seq 120); do
  grep -q "EngineStats:" "$LOG" 2>/dev/null && break
  sleep 0.5
done
grep -q "EngineStats:" "$LOG" || fail "the engine did not answer 1.h4"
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

xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
STATUS=0
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then fail "the program did not end on Ctrl+Q"; fi
wait "$APP_PID" || STATUS=$?
APP_PID=""
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
grep -q "Shutdown Kestrion." "$LOG" || fail "no \"Shutdown Kestrion.\" in the log"
echo "run.sh: window, dragged move, engine answer, turned board and clean exit seen"
