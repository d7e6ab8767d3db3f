#!/usr/bin/env bash
# Kestrion Pro's search speed next to an older build's, on the positions of `kestrion-dev bench`
# with one worker: nodes per second of user CPU time (so that other load on the machine matters
# less), each run three times interleaved, the best time counting. The bench gives every
# position a new engine, whose table is allocated and cleared first: the cost of a run at depth
# 1 (that and the start-up, next to no search) is taken off both the time and the nodes. Each
# engine searches to its own depth, chosen so that both searches take some seconds.
#
#   bench/pro_speed.sh OLD_KESTRION_DEV [NEW_KESTRION_DEV] [OLD_DEPTH] [NEW_DEPTH]
#
# e.g. an older build made from its commit with `git worktree add ../old COMMIT` and
# `cmake -S ../old -B ../old/build -DCMAKE_BUILD_TYPE=Release && cmake --build ../old/build
# --target kestrion-dev`.
set -euo pipefail

OLD=${1:?usage: bench/pro_speed.sh OLD_KESTRION_DEV [NEW_KESTRION_DEV] [OLD_DEPTH] [NEW_DEPTH]}
NEW=${2:-build/release/kestrion-dev}
OLD_DEPTH=${3:-9}
NEW_DEPTH=${4:-14}
RUNS=3

# run DEV DEPTH: "NODES USER_SECONDS"
run() {
  local out user
  out=$(mktemp)
  user=$( { /usr/bin/time -f %U "$1" bench --engine pro --workers 1 --depth "$2" >"$out"; } 2>&1 | tail -1)
  echo "$(awk '/^signature/ { print $2 }' "$out") $user"
  rm -f "$out"
}

# lower A B: the smaller number, an empty A counting as none.
lower() { if [ -z "$1" ] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi; }

best_old="" best_new="" base_old="" base_new=""
for ((i = 0; i < RUNS; i++)); do
  read -r old_nodes old_user < <(run "$OLD" "$OLD_DEPTH")
  read -r new_nodes new_user < <(run "$NEW" "$NEW_DEPTH")
  read -r old_base_nodes old_base_user < <(run "$OLD" 1)
  read -r new_base_nodes new_base_user < <(run "$NEW" 1)
  best_old=$(lower "$best_old" "$old_user")
  best_new=$(lower "$best_new" "$new_user")
  base_old=$(lower "$base_old" "$old_base_user")
  base_new=$(lower "$base_new" "$new_base_user")
done
old_nodes=$((old_nodes - old_base_nodes))
new_nodes=$((new_nodes - new_base_nodes))
best_old=$(awk -v a="$best_old" -v b="$base_old" 'BEGIN { printf "%.3f", a - b }')
best_new=$(awk -v a="$best_new" -v b="$base_new" 'BEGIN { printf "%.3f", a - b }')
printf '%-4s %6s %11s %8s %12s\n' build depth nodes user_s nps
awk -v n="$old_nodes" -v d="$OLD_DEPTH" -v t="$best_old" 'BEGIN { printf "old  %6d %11d %8.2f %11.2fM\n", d, n, t, n / t / 1e6 }'
awk -v n="$new_nodes" -v d="$NEW_DEPTH" -v t="$best_new" 'BEGIN { printf "new  %6d %11d %8.2f %11.2fM\n", d, n, t, n / t / 1e6 }'
awk -v a="$old_nodes" -v s="$best_old" -v b="$new_nodes" -v t="$best_new" \
  'BEGIN { printf "ratio %.2f\n", (b / t) / (a / s) }'
