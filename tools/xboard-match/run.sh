#!/usr/bin/env bash
# Plays kestrion against fairymax under Debian's xboard, with the board program's window on
# a virtual X display, and prints each game's result and how it ended.
#
#   tools/xboard-match/run.sh [-g GAMES] [-c CONTROL] [-o DIR] [-k KESTRION] [-f FAIRYMAX]
#                             [-e ENGINE] [-O OPPONENT]
#
#   -g GAMES     games to play, colours alternating, kestrion white first (default 2)
#   -c CONTROL   the time control (default 40/1):
#                  MOVES/MINUTES   MOVES moves in MINUTES minutes, repeating (40/1)
#                  st=SECONDS      a fixed time for every move (st=5)
#                  sudden=MINUTES  the whole game in MINUTES minutes, no increment (sudden=2)
#   -o DIR       where the games (games.pgn), xboard's debug log (xboard.debug) and
#                kestrion's home directory with its log are kept (default: a new
#                directory below /tmp)
#   -k KESTRION  the kestrion program (default build/release/kestrion; built when missing)
#   -f FAIRYMAX  the opponent (default /usr/games/fairymax)
#   -e ENGINE    kestrion's engine: "kestrion" (the program's own, default) or "pro"
#                (Kestrion Pro, chosen through the protocol's Engine option)
#   -O OPPONENT  "fairymax" (default: the program -f names) or "kestrion" (this kestrion
#                program with its own engine, in a home directory of its own)
#
# Needs the Debian packages xboard, fairymax, xvfb and xauth (./dev setup match installs them).
# Exits non-zero when a game ended in a way kestrion must never cause: an illegal move, a
# loss on time, a false claim, a crash or a game that did not finish.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

games=2
control=40/1
out=""
kestrion="$ROOT/build/release/kestrion"
fairymax=/usr/games/fairymax
engine=kestrion
opponent=fairymax

while getopts "g:c:o:k:f:e:O:h" opt; do
  case "$opt" in
    g) games=$OPTARG ;;
    c) control=$OPTARG ;;
    o) out=$OPTARG ;;
    k) kestrion=$OPTARG ;;
    f) fairymax=$OPTARG ;;
    e) engine=$OPTARG ;;
    O) opponent=$OPTARG ;;
    *) sed -n '2,29p' "$0"; exit 2 ;;
  esac
done

case "$control" in
  */*) time_args=(-mps "${control%%/*}" -tc "${control##*/}") ;;
  st=*) time_args=(-st "0:${control#st=}") ;;
  sudden=*) time_args=(-tc "${control#sudden=}" -inc 0) ;;
  *) echo "unknown time control: $control" >&2; exit 2 ;;
esac

case "$engine" in
  kestrion) engine_args=() ;;
  pro) engine_args=(-firstOptions "Engine=Kestrion Pro 0.5") ;;
  *) echo "unknown engine: $engine" >&2; exit 2 ;;
esac

case "$opponent" in
  fairymax|kestrion) ;;
  *) echo "unknown opponent: $opponent" >&2; exit 2 ;;
esac

if [ ! -x "$kestrion" ]; then
  "$ROOT/dev" build
fi
kestrion=$(cd "$(dirname "$kestrion")" && pwd)/$(basename "$kestrion")
[ -n "$out" ] || out=$(mktemp -d /tmp/kestrion-match-XXXXXX)
mkdir -p "$out/home" "$out/opponent-home"
out=$(cd "$out" && pwd)
# A kestrion opponent keeps its settings apart, so that the Engine option the first
# program saves cannot reach it.
if [ "$opponent" = kestrion ]; then
  second="env HOME=$out/opponent-home $kestrion xboard"
else
  second=$fairymax
fi
rm -f "$out/games.pgn" "$out/xboard.debug"

# Both programs keep their settings and logs below HOME: a home of the match's own keeps
# the user's files out of it.
echo "Playing $games game(s) at $control in $out, kestrion's engine: $engine, opponent: $opponent"
HOME="$out/home" xvfb-run -a -s "-screen 0 1024x768x24" \
  /usr/games/xboard \
    -fcp "$kestrion xboard" -fd "$ROOT" \
    -scp "$second" -sd "$out" \
    "${time_args[@]}" "${engine_args[@]}" \
    -matchGames "$games" \
    -saveGameFile "$out/games.pgn" \
    -debugMode true -nameOfDebugFile "$out/xboard.debug" \
    -autoCallFlag true -testClaims true -checkMates true \
    -ponderNextMove false -popupExitMessage false -showCoords true \
    >"$out/xboard.out" 2>&1 || true
touch "$out/games.pgn" "$out/xboard.debug"

# One line per game: number, players, result and the termination comment that xboard wrote
# after the moves.
awk '
  /^\[White "/  { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
  /^\[Black "/  { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
  /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/ {
    n++
    why = ""
    if (match(text, /\{[^}]*\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/)) {
      why = substr(text, RSTART + 1, RLENGTH)
      sub(/\}.*/, "", why)
    }
    printf "game %d: %s - %s  %s  {%s}\n", n, white, black, result, why
    text = ""
  }
' "$out/games.pgn" | tee "$out/results.txt"

# Points of each side: kestrion is the first program, which xboard gives white in the odd
# games (both programs may report the same name).
awk '
  /^game / {
    n++; white = (n % 2 == 1); result = $0
    if (result ~ /  1-0  /) { if (white) k += 1; else f += 1 }
    else if (result ~ /  0-1  /) { if (white) f += 1; else k += 1 }
    else if (result ~ /  1\/2-1\/2  /) { k += 0.5; f += 0.5 }
  }
  END { printf "score: kestrion %.1f, opponent %.1f\n", k, f }
' "$out/results.txt" | tee -a "$out/results.txt"

played=$(grep -c '^game ' "$out/results.txt" || true)
echo "$played of $games game(s) finished; games in $out/games.pgn, protocol in $out/xboard.debug"

# What kestrion must never cause. xboard names the guilty engine in its termination texts.
status=0
if [ "$played" -lt "$games" ]; then
  echo "FAULT: not every game finished" >&2
  status=1
fi
if grep -iE "Kestrion.*(illegal|time|false|crash|exited|disconnect|forfeit)|(illegal|false).*Kestrion" "$out/results.txt" >&2; then
  echo "FAULT: a game ended through kestrion's fault" >&2
  status=1
fi
if grep -E "^[0-9]+ <first *: *(Illegal move|Error)" "$out/xboard.debug" >&2; then
  echo "FAULT: kestrion sent a move xboard did not accept" >&2
  status=1
fi
exit $status
