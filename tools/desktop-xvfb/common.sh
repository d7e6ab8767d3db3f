# What the scripts of this directory share: a virtual display, the program started on it in a
# fresh HOME (whose ~/.kestrion the caller fills first), its window, the board found on the
# screen and drags made as a hand makes them. Sourced, not run; SCRIPT names the caller.
[ -x "$KESTRION" ] || { echo "$SCRIPT: $KESTRION not built (./dev build)" >&2; exit 2; }
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "$SCRIPT: $tool is missing (./dev setup xvfb)" >&2; exit 2; }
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
fail() { echo "$SCRIPT: FAILED: $*" >&2; tail -30 "$WORK/out.log" >&2; [ -f "$WORK/home/.kestrion/desktop.log" ] && tail -20 "$WORK/home/.kestrion/desktop.log" >&2; exit 1; }

# A free display number.
DISPLAY_NUM=91
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do
  DISPLAY_NUM=$((DISPLAY_NUM + 1))
done
# The screen's size: SCREEN (WIDTHxHEIGHT) when the caller sets it.
SCREEN=${SCREEN:-1000x860}
Xvfb ":$DISPLAY_NUM" -screen 0 "${SCREEN}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$WORK/home/.kestrion"
LOG="$WORK/home/.kestrion/desktop.log"

# The window's settings file, written afresh: one setting for each NAME TYPE VALUE given.
write_desktop_settings() {  # [NAME TYPE VALUE]...
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<SETTINGS>'
    while [ $# -ge 3 ]; do
      printf '  <SETTING NAME="%s" VALUE="%s" DESCRIPTION="" TYPE="%s" />\n' "$1" "$3" "$2"
      shift 3
    done
    echo '</SETTINGS>'
  } >"$WORK/home/.kestrion/desktop-0.5.xml"
}

# Window settings for a game between two humans without a clock, so that no engine moves.
write_two_humans_settings() {
  write_desktop_settings DEFAULT_GAME_BLACK_ENGINE boolean false TIME_CONTROL java.lang.string -
}

# Waits until the program's log has a line with TEXT, looking TRIES times PAUSE seconds apart;
# fails with WHAT when it never comes.
wait_for_log() {  # TEXT TRIES PAUSE WHAT
  for _ in $(seq "$2"); do
    grep -q "$1" "$LOG" 2>/dev/null && return
    sleep "$3"
  done
  fail "$4"
}

# Finds the board on the screen: the bounding box of the dark squares' colour is the board.
find_board() {
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -depth 8 rgb:- | SCREEN="$SCREEN" python3 -c '
import os, sys
data = sys.stdin.buffer.read()
w, h = map(int, os.environ["SCREEN"].split("x"))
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

# Starts the program and finds its window (WINDOW) and board (X0, Y0: the board's top-left
# corner on the screen, S: a square's side).
start_program() {
  # A sanitizer build of the program reports only leaks of our own code.
  export LSAN_OPTIONS="suppressions=$(pwd)/tests/clients/desktop/lsan-qt.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  HOME="$WORK/home" "$KESTRION" >"$WORK/out.log" 2>&1 &
  APP_PID=$!
  WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name "Kestrion 0.5" | head -1) ||
    fail "no window titled \"Kestrion 0.5\""
  xdotool windowmove "$WINDOW" 0 0
  xdotool windowfocus --sync "$WINDOW" || true
  sleep 1
  # A slow (sanitizer) build may take a while to draw its first frame.
  for _ in $(seq 60); do
    read -r X0 Y0 SIZE < <(find_board)
    [ "$SIZE" -ge 160 ] && break
    sleep 0.5
  done
  [ "$SIZE" -ge 160 ] || fail "no board on the screen"
  S=$((SIZE / 8))
}

# Quits with Ctrl+Q and checks that the program ended cleanly: status 0 and "Shutdown
# Kestrion." in the log.
quit_program() {
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q
  STATUS=0
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$APP_PID" 2>/dev/null; then fail "the program did not end on Ctrl+Q"; fi
  wait "$APP_PID" || STATUS=$?
  APP_PID=""
  [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
  grep -q "Shutdown Kestrion." "$LOG" || fail "no \"Shutdown Kestrion.\" in the log"
}

# Opens a game file with File / Load, its path typed into the file dialog.
load_game() {  # FILE
  xdotool key --clearmodifiers ctrl+o
  sleep 1
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 2
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}
