#!/usr/bin/env bash
# Times a second `scripts/run` on a built tree: from the command's start until the program's landing
# page is painted (the desktop benchmarks' paint probe). One run first builds the tree and is shown
# apart; then QUARN_BENCH_RUNS (3, never below 3; one with QUARN_BENCH_QUICK=1) runs with nothing changed. Each run is stopped as
# the user would, by a signal to scripts/run. Then the back end alone, from its start to its first
# answer, as scripts/run starts it (the bundled module) and compiled at start by tsx, alternated.
# Figures are min / median / max; the bench exits non-zero when a run fails (scripts/run or the back
# end stops early, or a wait passes its time-out).
#   bench/run/run.sh     builds the probe, then runs inside a private D-Bus session and a virtual
#                        display (a broken session bus can make WebKit turn its sandbox off)
# The back end listens on QUARN_BACKEND_PORT (4391 here, so that a running scripts/run on the
# default port is left alone), with its database and the program's data in a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

if [[ "${QUARN_BENCH_INSIDE:-}" != 1 ]]; then
  build="$here/build"
  cmake -S "$here" -B "$build/hand-over" -G Ninja >/dev/null
  cmake --build "$build/hand-over" >/dev/null
  cmake -S "$root/bench/desktop" -B "$build/desktop-probe" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build/desktop-probe" --target paint-probe >/dev/null
  QUARN_BENCH_PAGE_OUT="$build/page" npx vite build -c "$root/bench/desktop/page/vite.config.ts" --logLevel error
  export QUARN_BENCH_HAND_OVER="$build/hand-over/probe-hand-over.so"
  export QUARN_BENCH_PROBE="$build/desktop-probe/paint-probe.so"
  export QUARN_BENCH_PROBE_SCRIPT="$build/page/probe-page.js"
  export QUARN_BENCH_INSIDE=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

runs=${QUARN_BENCH_RUNS:-3}
[[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -ge 3 ] || runs=3
# Quick mode (QUARN_BENCH_QUICK=1): one run of each road, only to find out that it still works.
[ "${QUARN_BENCH_QUICK:-}" = 1 ] && runs=1
paint_limit_s=${QUARN_BENCH_PAINT_LIMIT_S:-600}
stop_limit_s=20
scratch=$(mktemp -d /tmp/quarn-run-bench.XXXXXX)
run_pid=""

stop_run() {
  [ -n "$run_pid" ] || return 0
  kill -TERM "$run_pid" 2>/dev/null || true
  local waited=0
  while kill -0 "$run_pid" 2>/dev/null; do
    if [ "$waited" -ge $((stop_limit_s * 10)) ]; then
      echo "bench: scripts/run did not stop within $stop_limit_s s; ending its process group" >&2
      kill -KILL -- "-$run_pid" 2>/dev/null || true
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # A run stopped by our signal ends with its status; that is not a failure of the road.
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
}
# WebKit's helper processes may still be writing their caches for a moment after the program ends.
trap 'stop_run; rm -rf "$scratch" 2>/dev/null || true' EXIT

export QUARN_BACKEND_PORT=${QUARN_BACKEND_PORT:-4391}
export QUARN_BACKEND_DB="$scratch/backend.sqlite"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export QUARN_BENCH_PROGRAM="$root/native/build/quarn-hub"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One scripts/run until the landing page is painted: sets total_ms, and ready_ms for the moment
# scripts/run said the back end answers (its builds and the back end's start are done).
total_ms=0 ready_ms=0
timed_run() { # label
  local label=$1 probe_out="$scratch/probe-$1.txt" log="$scratch/run-$1.log"
  rm -f "$probe_out"
  local started
  started=$(now_ms)
  QUARN_BENCH_PROBE_OUT="$probe_out" LD_PRELOAD="$QUARN_BENCH_HAND_OVER" setsid scripts/run >"$log" 2>&1 &
  run_pid=$!
  ready_ms=""
  while :; do
    if [ -z "$ready_ms" ] && grep -qs "^Quarn Hub: back end at" "$log"; then ready_ms=$(($(now_ms) - started)); fi
    if [ -f "$probe_out" ] && grep -qs "^first_paint_ms " "$probe_out"; then break; fi
    if ! kill -0 "$run_pid" 2>/dev/null; then
      echo "bench: $label: scripts/run ended before the landing page was painted; its output:" >&2
      sed 's/^/  | /' "$log" >&2
      return 1
    fi
    if [ $(($(now_ms) - started)) -gt $((paint_limit_s * 1000)) ]; then
      echo "bench: $label: no landing page painted within $paint_limit_s s; output so far:" >&2
      sed 's/^/  | /' "$log" >&2
      return 1
    fi
    sleep 0.02
  done
  total_ms=$(($(now_ms) - started))
  ready_ms=${ready_ms:-$total_ms}
  stop_run
}

spread() { # values in ms → "min / median / max s"
  sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f / %.2f / %.2f s\n", v[1] / 1000, m / 1000, v[NR] / 1000 }'
}

echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg); back end on port $QUARN_BACKEND_PORT"
timed_run first || exit 1
awk -v t="$total_ms" -v r="$ready_ms" \
  'BEGIN { printf "first run (builds what it needs): %.2f s (back end answering after %.2f s)\n", t / 1000, r / 1000 }'

totals=() readies=() paints=()
for index in $(seq 1 "$runs"); do
  timed_run "second-$index" || exit 1
  totals+=("$total_ms") readies+=("$ready_ms") paints+=($((total_ms - ready_ms)))
done

echo "second scripts/run, nothing changed ($runs runs, load average now $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  start → landing page painted:          $(printf '%s\n' "${totals[@]}" | spread)  (target ≤ 5 s)"
echo "  start → back end answering:            $(printf '%s\n' "${readies[@]}" | spread)"
echo "  back end answering → page painted:     $(printf '%s\n' "${paints[@]}" | spread)"

# One start of the back end until it answers /ping; sets answer_ms.
answer_ms=0
backend_start() { # label command…
  local label=$1 started
  shift
  started=$(now_ms)
  (cd backend && exec "$@") >"$scratch/backend-$label.log" 2>&1 &
  local pid=$!
  until [ "$(curl -fsS "http://127.0.0.1:$QUARN_BACKEND_PORT/ping" 2>/dev/null)" = "OK" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ $(($(now_ms) - started)) -gt 30000 ]; then
      echo "bench: the back end ($label) did not answer within 30 s; its output:" >&2
      sed 's/^/  | /' "$scratch/backend-$label.log" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.01
  done
  answer_ms=$(($(now_ms) - started))
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

node scripts/lib/build-if-changed.mjs backend
bundled=() compiled=()
for index in $(seq 1 "$runs"); do
  backend_start "bundled-$index" node dist/server.mjs || exit 1
  bundled+=("$answer_ms")
  backend_start "tsx-$index" node --import tsx src/server.ts || exit 1
  compiled+=("$answer_ms")
done
echo "back end start → first answer ($runs runs each, alternated, load average now $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  as scripts/run starts it (bundled):    $(printf '%s\n' "${bundled[@]}" | spread)  (target ≤ 1 s)"
echo "  compiled at start (node --import tsx): $(printf '%s\n' "${compiled[@]}" | spread)"
