#!/usr/bin/env bash
# Two search workers against one: the nodes per second of `kestrion-dev bench` with two
# workers divided by those with one, at each depth given (default 5 and 6). The two benches
# run as a pair, one right after the other, RUNS times (default 5); the ratio reported is the
# median of the pairs' ratios, so that a spell of other load on a shared machine, which slows
# both benches of a pair alike, does not decide it. The best nodes per second of each side
# are shown beside it.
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
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%5s %14s %14s %7s   %s\n' depth nps_1_worker nps_2_workers ratio 'ratio of each pair'
for depth in "${DEPTHS[@]}"; do
  one=() two=() ratios=()
  for ((i = 0; i < RUNS; i++)); do
    a=$(total_nps "$depth" 1)
    b=$(total_nps "$depth" 2)
    one+=("$a") two+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b / a }')")
  done
  printf '%5d %14d %14d %7s   %s\n' "$depth" "$(max "${one[@]}")" "$(max "${two[@]}")" \
    "$(median "${ratios[@]}")" "${ratios[*]}"
done
