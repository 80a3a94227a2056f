#!/usr/bin/env bash
# Organisation counts of the workspace tree and the organisation list for a user with no requests,
# while other users hold none or 50,000 (two copies of the back end, calls alternated). It prints
# figures and never fails on them.
#   bench/backend/run.sh
# QUARN_BENCH_ROUNDS, QUARN_BENCH_CALLS and QUARN_BENCH_OTHER_REQUESTS change the runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/backend/node_modules/.bin/tsx" "$root/bench/backend/tree-query.bench.ts" "$@"
