#!/usr/bin/env bash
# Back-end benchmarks against copies of the shipped server; they print figures.
# - tree: organisation counts of the workspace tree and the organisation list for a user with no
#   requests, while other users hold none or 50,000 (two copies of the back end, calls alternated).
# - stall: /ping while eight signed-out clients send 16 MiB bodies of empty arrays, beside /ping
#   with no load, and the server's peak memory.
#   bench/backend/run.sh [tree | stall]   (both when none is named)
# QUARN_BENCH_ROUNDS and QUARN_BENCH_CALLS change the runs; QUARN_BENCH_OTHER_REQUESTS the tree's;
# QUARN_BENCH_BACKEND runs another copy of backend/ (an earlier commit's, for a before and after).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tsx="$root/backend/node_modules/.bin/tsx"
case "${1:-all}" in
  tree) exec "$tsx" "$root/bench/backend/tree-query.bench.ts" ;;
  stall) exec "$tsx" "$root/bench/backend/stall.bench.ts" ;;
  all)
    "$tsx" "$root/bench/backend/tree-query.bench.ts"
    "$tsx" "$root/bench/backend/stall.bench.ts"
    ;;
  *)
    echo "unknown benchmark: $1 (tree or stall)" >&2
    exit 2
    ;;
esac
