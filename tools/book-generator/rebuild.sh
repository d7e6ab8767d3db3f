#!/usr/bin/env bash
# Rebuilds resources/engine/opening.data from the public-domain game collection of Debian's
# gnuchess-book package:
#   tools/book-generator/rebuild.sh [CORPUS.tar.gz]
# Steps: extract the games, add stockfish-made lines (generate.mjs), let obcreate read both
# game files into one sorted book, drop the lines stockfish scores beyond 200 centipawns at
# depth 10 (filter.mjs), check the result (check.mjs). Stockfish answers are cached in
# $WORK/cache, so an interrupted run picks up where it stopped.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
CORPUS=${1:-$ROOT/../shared/data/gnuchess-book_1.02.orig.tar.gz}
WORK=${WORK:-$HERE/work}
# Lines the generator adds; with the corpus's 69,289 lines this gives the shipped book.
TARGET=${TARGET:-30000}
SEED=${SEED:-20261212}

command -v /usr/games/stockfish >/dev/null || apt-get install -y stockfish
(cd "$HERE" && npm ci --no-audit --no-fund >/dev/null)
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRION_BUILD_TESTS=OFF >/dev/null
cmake --build "$ROOT/build/release" --target obcreate

mkdir -p "$WORK/games"
tar xzf "$CORPUS" -O gnuchess-book-1.02/book_1.02.pgn > "$WORK/games/book_1.02.pgn"
nice -n 19 node "$HERE/generate.mjs" "$WORK/games/book_1.02.pgn" "$WORK/games/generated.pgn" \
    --target "$TARGET" --seed "$SEED" --cache "$WORK/cache"
"$ROOT/build/release/obcreate" "$WORK/games" "$WORK/unfiltered.data"
nice -n 19 node "$HERE/filter.mjs" "$WORK/unfiltered.data" "$ROOT/resources/engine/opening.data" \
    --stats "$WORK/filter-stats.json" --cache "$WORK/cache"
node "$HERE/check.mjs" "$ROOT/resources/engine/opening.data" --obcreate "$ROOT/build/release/obcreate" \
    --cache "$WORK/cache"
