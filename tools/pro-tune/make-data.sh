#!/bin/bash
# Positions from Kestrion Pro's games against itself, for the fit of its evaluation:
#
#     tools/pro-tune/make-data.sh OUT [PROCESSES] [GAMES_EACH] [NODES] [FIRST_SEED] [RANDOM_PLIES]
#
# Runs PROCESSES `kestrion-dev selfplay` side by side, each with its own seed (FIRST_SEED,
# FIRST_SEED + 1, ...), and joins their lines into OUT with the game numbers made unique
# across the parts. Defaults: 12 processes of 2500 games at 20000 nodes a move, seeds from 1,
# the first 8 plies of each game at random.
# Then: build/release/kestrion-dev tune --data OUT --threads 12 --iterations 2000 --out W
# and copy W over src/engines/pro/ProWeights.inc.
set -euo pipefail
out=${1:?usage: make-data.sh OUT [PROCESSES] [GAMES_EACH] [NODES] [FIRST_SEED] [RANDOM_PLIES]}
processes=${2:-12}
games=${3:-2500}
nodes=${4:-20000}
seed=${5:-1}
random_plies=${6:-8}
dev=${KESTRION_DEV:-$(dirname "$0")/../../build/release/kestrion-dev}
parts=$(mktemp -d)
trap 'rm -rf "$parts"' EXIT
for ((i = 0; i < processes; i++)); do
    "$dev" selfplay --games "$games" --nodes "$nodes" --seed $((seed + i)) --random-plies "$random_plies" \
        >"$parts/$i.tsv" 2>"$parts/$i.log" &
done
wait
# Part i's game g becomes game i * GAMES_EACH + g.
for ((i = 0; i < processes; i++)); do
    awk -F '\t' -v OFS='\t' -v base=$((i * games)) '{ $3 = $3 + base; print }' "$parts/$i.tsv"
done >"$out"
echo "$(wc -l <"$out") positions of $((processes * games)) games in $out"
