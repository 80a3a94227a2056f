#!/usr/bin/env bash
# Desktop benchmarks of the shipped program (the release build in native/build, with its pages built
# as scripts/run builds them): click "Enviar" → pretty view drawn for 1, 10 and 50 MB of JSON, beside
# Chromium; 50 MB through quarnFetch against curl; first paint and memory against a bare WebKitGTK
# window. Runs alternate, figures are min / median / max; it prints and never fails a test run.
#   bench/desktop/run.sh            builds what ships and the bench's own pieces, then runs inside a
#                                   private D-Bus session and a virtual display (a broken session bus
#                                   can make WebKit turn its sandbox off, so never on the bare bus)
# The program's pages talk to the back end at QUARN_BACKEND_PORT (4000 by default, as scripts/run),
# which the bench starts there on a temporary database, waiting while the port is taken.
# QUARN_BENCH_RUNS (3) and QUARN_BENCH_START_RUNS (5), never below 3, and QUARN_BENCH_SETTLE_MS
# change the runs; QUARN_BENCH_SECTIONS=road or =start runs one part only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

if [[ "${QUARN_BENCH_INSIDE:-}" != 1 ]]; then
  port=${QUARN_BACKEND_PORT:-4000}
  build="$here/build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" >/dev/null
  QUARN_BENCH_PAGE_OUT="$build/page" npx vite build -c "$here/page/vite.config.ts" --logLevel error
  # What ships: the pages built against the back end's address, packed into the release build.
  VITE_API_BASE_URL="http://127.0.0.1:$port" npx vite build --logLevel error
  scripts/lib/build-native.sh release >/dev/null
  export QUARN_DESKTOP_BINARY="$root/native/build/quarn-hub"
  export QUARN_BENCH_API_PORT=$port
  export QUARN_BENCH_SITE="$root/out"
  export QUARN_BENCH_BARE_WINDOW="$build/bare-window"
  export QUARN_BENCH_PROBE="$build/paint-probe.so"
  export QUARN_BENCH_PROBE_SCRIPT="$build/page/probe-page.js"
  export QUARN_BENCH_INSIDE=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

npx playwright test -c "$here/playwright.config.ts" --reporter=list "$@" || echo "bench: the benchmark runner stopped early (status $?)"
