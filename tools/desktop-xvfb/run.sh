#!/usr/bin/env bash
# Plays one move against Kestrion's window on a virtual X display:
#   tools/desktop-xvfb/run.sh [SCREENSHOT.png]
# starts the program (KESTRION, default build/release/kestrion) on Xvfb with a fresh HOME,
# clicks e2 and e4 with xdotool, waits for the engine's answer in the log, saves a
# screenshot of the screen and quits with Ctrl+Q. Fails when the window does not appear,
# the answer does not come or the program does not end cleanly (status 0, "Shutdown
# Kestrion." in the log). Needs xvfb, xauth, xdotool and imagemagick (./dev setup).
set -euo pipefail
cd "$(dirname "$0")/../.."
KESTRION=${KESTRION:-build/release/kestrion}
SHOT=${1:-desktop-xvfb.png}
[ -x "$KESTRION" ] || { echo "run.sh: $KESTRION not built (./dev build)" >&2; exit 2; }
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (./dev setup)" >&2; exit 2; }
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
import -window root "$WORK/screen.png"
read -r X0 Y0 SIZE < <(convert "$WORK/screen.png" -depth 8 rgb:- | python3 -c '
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
')
[ "$SIZE" -ge 160 ] || fail "no board on the screen"
S=$((SIZE / 8))
click_square() {  # file 0..7, rank 1..8
  local x=$((X0 + $1 * S + S / 2)) y=$((Y0 + (8 - $2) * S + S / 2))
  xdotool mousemove "$x" "$y" click 1
  sleep 0.3
}
click_square 4 2
click_square 4 4

for _ in $(seq 120); do
  grep -q "EngineStats:" "$LOG" 2>/dev/null && break
  sleep 0.5
done
grep -q "EngineStats:" "$LOG" || fail "the engine did not answer 1.e4"
sleep 1
import -window "$WINDOW" "$SHOT"
echo "run.sh: screenshot $SHOT"

xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
STATUS=0
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then fail "the program did not end on Ctrl+Q"; fi
wait "$APP_PID" || STATUS=$?
APP_PID=""
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
grep -q "Shutdown Kestrion." "$LOG" || fail "no \"Shutdown Kestrion.\" in the log"
echo "run.sh: window, engine answer and clean exit seen"
