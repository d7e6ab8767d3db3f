#!/usr/bin/env bash
# The long unattended soak of the XBoard front end (see soak.mjs for what it plays and what
# fails it):
#   tools/soak/run.sh [--minutes M] [--games G] [--seed S] [--out DIR]
# Builds the release program when it is missing, installs chess.js (npm) beside this script
# and runs the soak against Debian's fairymax (./dev setup match installs it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ -x "$root/build/release/kestrion" ] || "$root/dev" build
[ -x /usr/games/fairymax ] || "$root/dev" setup match
(cd "$here" && npm ci --silent --no-audit --no-fund)
exec node "$here/soak.mjs" --kestrion "$root/build/release/kestrion" "$@"
