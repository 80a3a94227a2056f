#!/usr/bin/env bash
# Back-end benchmarks against copies of the shipped server; they print figures.
# - tree: organisation counts of the workspace tree and the organisation list for a user with no
#   requests, while other users hold none or 50,000 (two copies of the back end, calls alternated).
# - stall: /ping while eight signed-out clients send 16 MiB bodies of empty arrays, beside /ping
#   with no load, and the server's peak memory.
# - sign-in: bursts of 5, 11, 20 and 40 simultaneous correct sign-ins from one address, and 16
#   connections signing in again and again, with how many succeeded.
# - slow-body: sign-in bodies that stall or come a byte a second, how long each holds its
#   connection, and /ping meanwhile.
#   bench/backend/run.sh [tree | stall | sign-in | slow-body]   (all when none is named)
# QUARN_BENCH_QUICK=1 runs each once at its smallest sizes and judges no figure.
# QUARN_BENCH_ROUNDS and QUARN_BENCH_CALLS change the runs; QUARN_BENCH_OTHER_REQUESTS the tree's;
# QUARN_BENCH_BACKEND runs another copy of backend/ (an earlier commit's, for a before and after).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tsx="$root/backend/node_modules/.bin/tsx"
case "${1:-all}" in
  tree) exec "$tsx" "$root/bench/backend/tree-query.bench.ts" ;;
  stall) exec "$tsx" "$root/bench/backend/stall.bench.ts" ;;
  sign-in) exec "$tsx" "$root/bench/backend/sign-in.bench.ts" ;;
  slow-body) exec "$tsx" "$root/bench/backend/slow-body.bench.ts" ;;
  all)
    "$tsx" "$root/bench/backend/tree-query.bench.ts"
    "$tsx" "$root/bench/backend/stall.bench.ts"
    "$tsx" "$root/bench/backend/sign-in.bench.ts"
    "$tsx" "$root/bench/backend/slow-body.bench.ts"
    ;;
  *)
    echo "unknown benchmark: $1 (tree, stall, sign-in or slow-body)" >&2
    exit 2
    ;;
esac
