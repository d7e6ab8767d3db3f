#!/usr/bin/env bash
# Plays `kestrion uci` against fairymax under Debian's xboard, with Debian's polyglot between
# xboard and kestrion (polyglot speaks XBoard to the board program and UCI to the engine), the
# board program's window on a virtual X display. Prints each game's result and how it ended.
#
#   tools/uci-match/run.sh [-g GAMES] [-c CONTROL] [-o DIR] [-k KESTRION] [-f FAIRYMAX]
#                          [-e ENGINE]
#
#   -g GAMES     games to play, colours alternating, kestrion white first (default 2)
#   -c CONTROL   the time control (default 40/1):
#                  MOVES/MINUTES   MOVES moves in MINUTES minutes, repeating (40/1)
#                  st=SECONDS      a fixed time for every move (st=5)
#                  sudden=MINUTES  the whole game in MINUTES minutes, no increment (sudden=2)
#                  inc=MINUTES+SECONDS  MINUTES for the game plus SECONDS a move (inc=1+1)
#   -o DIR       where the games (games.pgn), xboard's debug log (xboard.debug), polyglot's
#                log (polyglot.log) and kestrion's home directory with its log (uci.log) are
#                kept (default: a new directory below /tmp)
#   -k KESTRION  the kestrion program (default build/release/kestrion; built when missing)
#   -f FAIRYMAX  the opponent (default /usr/games/fairymax)
#   -e ENGINE    kestrion's engine: "kestrion" (the program's own, default) or "pro"
#                (Kestrion Pro, chosen through the UCI option Engine)
#
# Needs the Debian packages xboard, polyglot, fairymax, xvfb and xauth (./dev setup match installs
# them). Exits non-zero when a game ended in a way kestrion must never cause: an illegal
# move, a loss on time, a false claim, a crash or a game that did not finish; or when
# kestrion refused a line polyglot sent it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

games=2
control=40/1
out=""
kestrion="$ROOT/build/release/kestrion"
fairymax=/usr/games/fairymax
engine=kestrion

while getopts "g:c:o:k:f:e:h" opt; do
  case "$opt" in
    g) games=$OPTARG ;;
    c) control=$OPTARG ;;
    o) out=$OPTARG ;;
    k) kestrion=$OPTARG ;;
    f) fairymax=$OPTARG ;;
    e) engine=$OPTARG ;;
    *) sed -n '2,28p' "$0"; exit 2 ;;
  esac
done

case "$control" in
  */*) time_args=(-mps "${control%%/*}" -tc "${control##*/}") ;;
  st=*) time_args=(-st "0:${control#st=}") ;;
  sudden=*) time_args=(-tc "${control#sudden=}" -inc 0) ;;
  inc=*+*) game=${control#inc=}; time_args=(-tc "${game%%+*}" -inc "${game##*+}") ;;
  *) echo "unknown time control: $control" >&2; exit 2 ;;
esac

# polyglot passes the options of its [Engine] section to the engine as setoption lines.
case "$engine" in
  kestrion) engine_options="" ;;
  pro) engine_options="Engine = Kestrion Pro 0.5" ;;
  *) echo "unknown engine: $engine" >&2; exit 2 ;;
esac

if [ ! -x "$kestrion" ]; then
  "$ROOT/dev" build
fi
kestrion=$(cd "$(dirname "$kestrion")" && pwd)/$(basename "$kestrion")
[ -n "$out" ] || out=$(mktemp -d /tmp/kestrion-uci-match-XXXXXX)
mkdir -p "$out/home"
out=$(cd "$out" && pwd)
rm -f "$out/games.pgn" "$out/xboard.debug" "$out/polyglot.log" "$out/home/.kestrion/uci.log"

# polyglot reads how to start the engine from its configuration file. Its own book stays
# off: kestrion's book is what is being tried (OwnBook, on by default).
cat >"$out/kestrion.ini" <<INI
[PolyGlot]
EngineCommand = $kestrion uci
EngineDir = $ROOT
EngineName = Kestrion
Log = true
LogFile = $out/polyglot.log
Book = false
Resign = false

[Engine]
$engine_options
INI

# Both programs keep their settings and logs below HOME: a home of the match's own keeps
# the user's files out of it.
echo "Playing $games game(s) at $control in $out, kestrion's engine: $engine"
HOME="$out/home" xvfb-run -a -s "-screen 0 1024x768x24" \
  /usr/games/xboard \
    -fcp "/usr/games/polyglot $out/kestrion.ini" -fd "$out" \
    -scp "$fairymax" -sd "$out" \
    "${time_args[@]}" \
    -matchGames "$games" \
    -saveGameFile "$out/games.pgn" \
    -debugMode true -nameOfDebugFile "$out/xboard.debug" \
    -autoCallFlag true -testClaims true -checkMates true \
    -ponderNextMove false -popupExitMessage false -showCoords true \
    >"$out/xboard.out" 2>&1 || true
touch "$out/games.pgn" "$out/xboard.debug" "$out/polyglot.log"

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

played=$(grep -c '^game ' "$out/results.txt" || true)
echo "$played of $games game(s) finished; games in $out/games.pgn, protocol in $out/xboard.debug and $out/polyglot.log"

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
if grep -E "Engine->Adapter: (info string refused|bestmove \(none\))" "$out/polyglot.log" >&2; then
  echo "FAULT: kestrion refused a line of polyglot's or had no move" >&2
  status=1
fi
searches=$(grep -cE "Adapter->Engine: go( |$)" "$out/polyglot.log" || true)
answers=$(grep -cE "Engine->Adapter: bestmove " "$out/polyglot.log" || true)
echo "polyglot sent $searches go command(s), kestrion answered $answers bestmove(s)"
exit $status
