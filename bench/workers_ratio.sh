#!/usr/bin/env bash
# Two search workers against one: the nodes per second of `kestrion-dev bench` with two
# workers divided by those with one, at each depth given (default 5 and 6). The two benches
# run alternately RUNS times (default 5) and the best run of each counts, so that a moment of
# other load on the machine does not decide the ratio.
#
#   bench/workers_ratio.sh [path/to/kestrion-dev] [DEPTH ...]
set -euo pipefail

DEV=${1:-build/release/kestrion-dev}
shift || true
DEPTHS=("$@")
[ ${#DEPTHS[@]} -gt 0 ] || DEPTHS=(5 6)
RUNS=${RUNS:-5}

# The nodes per second of the bench's "total" line.
total_nps() { "$DEV" bench --depth "$1" --workers "$2" | awk '$1 == "total" { print $5 }'; }

max() { printf '%s\n' "$@" | sort -g | tail -1; }

printf '%5s %14s %14s %7s\n' depth nps_1_worker nps_2_workers ratio
for depth in "${DEPTHS[@]}"; do
  one=() two=()
  for ((i = 0; i < RUNS; i++)); do
    one+=("$(total_nps "$depth" 1)")
    two+=("$(total_nps "$depth" 2)")
  done
  a=$(max "${one[@]}")
  b=$(max "${two[@]}")
  awk -v d="$depth" -v a="$a" -v b="$b" 'BEGIN { printf "%5d %14d %14d %7.2f\n", d, a, b, b / a }'
done
