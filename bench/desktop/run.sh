#!/usr/bin/env bash
# Desktop benchmarks: bridge throughput against curl, start-up and memory against a bare WebKitGTK
# window. They print figures and ratios and never fail a test run.
#   bench/desktop/run.sh            builds what is missing, then runs inside a private D-Bus session
#                                   and a virtual display (a broken session bus can make WebKit turn
#                                   its sandbox off, so never run them on the bare bus)
# QUARN_DESKTOP_BINARY names another build of the program; QUARN_BENCH_START_RUNS,
# QUARN_BENCH_TRANSFER_RUNS, QUARN_BENCH_BODY_BYTES and QUARN_BENCH_SETTLE_MS change the runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

if [[ "${QUARN_BENCH_INSIDE:-}" != 1 ]]; then
  build="$here/build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" >/dev/null
  QUARN_BENCH_PAGE_OUT="$build/page" npx vite build -c "$here/page/vite.config.ts" --logLevel error
  export QUARN_DESKTOP_BINARY=${QUARN_DESKTOP_BINARY:-$root/native/build-test/quarn-hub}
  if [[ ! -x "$QUARN_DESKTOP_BINARY" ]]; then
    [[ -f out/index.html ]] || npx vite build --logLevel error
    scripts/lib/build-native.sh test >/dev/null
  fi
  export QUARN_BENCH_BARE_WINDOW="$build/bare-window"
  export QUARN_BENCH_PROBE="$build/paint-probe.so"
  export QUARN_BENCH_PROBE_SCRIPT="$build/page/probe-page.js"
  export QUARN_BENCH_INSIDE=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

node "$here/bench.mjs" || echo "bench: the benchmark runner stopped early (status $?)"
