#!/usr/bin/env bash
# The program's own engine, both speed figures in one run: its bench (`kestrion-dev bench
# --workers 1`, whose node count, the signature, must be the same for both builds) beside an
# older build's, and its perft beside Debian's stockfish (bench/perft_vs_stockfish.sh).
# Bench times are user CPU seconds (so that other load on the machine matters less), old and
# new run in turns RUNS times, the best of each counting; the ratio is old time over new.
#
#   bench/kestrion_speed.sh OLD_KESTRION_DEV [NEW_KESTRION_DEV] [STOCKFISH]
#
# e.g. the engine's first version, built with `git worktree add --detach ../old 267cc5f` and
# `(cd ../old && ./dev build)`, as ../old/build/release/kestrion-dev. RUNS (default 5) and
# SKIP_PERFT=1 come from the environment.
set -euo pipefail

OLD=${1:?usage: bench/kestrion_speed.sh OLD_KESTRION_DEV [NEW_KESTRION_DEV] [STOCKFISH]}
NEW=${2:-build/release/kestrion-dev}
STOCKFISH=${3:-/usr/games/stockfish}
RUNS=${RUNS:-5}

# run DEV: "SIGNATURE USER_SECONDS" of one bench; a build older than the signature line gives
# its total node count, the same number.
run() {
  local out user
  out=$(mktemp)
  user=$( { /usr/bin/time -f %U "$1" bench --workers 1 >"$out"; } 2>&1 | tail -1)
  echo "$(awk '/^signature/ { s = $2 } /^total/ { t = $3 } END { print (s != "" ? s : t) }' "$out") $user"
  rm -f "$out"
}

# lower A B: the smaller number, an empty A counting as none.
lower() { if [ -z "$1" ] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }

best_old="" best_new=""
for ((i = 0; i < RUNS; i++)); do
  read -r old_signature old_user < <(run "$OLD")
  read -r new_signature new_user < <(run "$NEW")
  if [ "$old_signature" != "$new_signature" ]; then
    echo "the builds search different trees: signature $old_signature (old), $new_signature (new)" >&2
    exit 1
  fi
  best_old=$(lower "$best_old" "$old_user")
  best_new=$(lower "$best_new" "$new_user")
done
printf '%-6s %11s %8s %12s\n' bench nodes user_s nps
awk -v n="$new_signature" -v t="$best_old" 'BEGIN { printf "old    %11d %8.2f %11.2fM\n", n, t, n / t / 1e6 }'
awk -v n="$new_signature" -v t="$best_new" 'BEGIN { printf "new    %11d %8.2f %11.2fM\n", n, t, n / t / 1e6 }'
awk -v a="$best_old" -v b="$best_new" 'BEGIN { printf "bench ratio %.2f (old time / new time, best of '"$RUNS"' each)\n\n", a / b }'

[ "${SKIP_PERFT:-}" = 1 ] || "$(dirname "$0")/perft_vs_stockfish.sh" "$NEW" "$STOCKFISH" kestrion
