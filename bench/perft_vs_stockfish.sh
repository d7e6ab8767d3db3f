#!/usr/bin/env bash
# Engine perft speed next to Debian's stockfish on one thread, on the perft positions of
# bench/perft_positions.txt. Both programs are timed by their user CPU time (so that other
# load on the machine matters less), each run three times interleaved, and the best time
# counts; stockfish's start-up time (its "go perft 1") is taken off its figure. A position
# whose count is small is counted several times over in each run (stockfish in one process,
# kestrion once per process), so that every run covers at least some 200 million leaves and
# the figures are not lost in the start-up times.
#
#   bench/perft_vs_stockfish.sh [path/to/kestrion-dev] [path/to/stockfish] [ENGINE]
#
# ENGINE is the built-in engine whose board counts (kestrion-dev engines: kestrion, pro).
set -euo pipefail

DEV=${1:-build/release/kestrion-dev}
STOCKFISH=${2:-/usr/games/stockfish}
ENGINE=${3:-kestrion}
RUNS=3

# name|FEN|depth|nodes from the shared fixture: the deepest published count of each position.
FIXTURE=$(dirname "$0")/perft_positions.txt
mapfile -t positions < <(grep -v '^#' "$FIXTURE" | grep -v '^[[:space:]]*$' |
  awk -F'|' '{ n = split($3, c, " "); printf "%s|%s|%d|%s\n", $1, $2, n, c[n] }')

# User CPU seconds of one command line, run by bash.
user_seconds() {
  local TIMEFORMAT=%U
  { time bash -c "$1" >/dev/null 2>&1; } 2>&1
}

min() { printf '%s\n' "$@" | sort -g | head -1; }

MIN_LEAVES=200000000

# stockfish_run FEN DEPTH [REPEATS]
stockfish_run() {
  {
    printf 'setoption name Threads value 1\n'
    for ((r = 0; r < ${3:-1}; r++)); do printf 'position fen %s\ngo perft %s\n' "$1" "$2"; done
    printf 'quit\n'
  } | "$STOCKFISH"
}
# kestrion_run FEN DEPTH REPEATS
kestrion_run() {
  for ((r = 0; r < $3; r++)); do "$DEV" perft --engine "$ENGINE" "$1" "$2"; done
}
export -f stockfish_run kestrion_run
export STOCKFISH DEV ENGINE

printf '%-11s %5s %11s %10s %10s %12s %12s %7s\n' position depth leaves kestrion_s \
  stockfish_s kestrion_nps stockfish_nps ratio
for entry in "${positions[@]}"; do
  IFS='|' read -r name fen depth nodes <<<"$entry"
  out=$("$DEV" perft --engine "$ENGINE" "$fen" "$depth")
  [ "$out" = "nodes $nodes" ] || { echo "$name: kestrion says '$out', expected $nodes" >&2; exit 1; }
  repeats=$(( (MIN_LEAVES + nodes - 1) / nodes ))
  kt=() st=() s0=()
  for ((i = 0; i < RUNS; i++)); do
    kt+=("$(user_seconds "kestrion_run '$fen' $depth $repeats")")
    st+=("$(user_seconds "stockfish_run '$fen' $depth $repeats")")
    s0+=("$(user_seconds "stockfish_run '$fen' 1")")
  done
  k=$(min "${kt[@]}")
  s=$(awk -v a="$(min "${st[@]}")" -v b="$(min "${s0[@]}")" 'BEGIN { printf "%.3f", a - b }')
  awk -v n="$name" -v d="$depth" -v nodes="$((nodes * repeats))" -v k="$k" -v s="$s" 'BEGIN {
    printf "%-11s %5d %11d %10.2f %10.2f %12.1fM %12.1fM %6.2f\n",
      n, d, nodes, k, s, nodes / k / 1e6, nodes / s / 1e6, (nodes / k) / (nodes / s) }'
done
