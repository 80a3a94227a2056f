#!/usr/bin/env bash
# Desktop benchmarks of the shipped program (the release build in native/build, with its pages built
# as scripts/run builds them): click "Enviar" → pretty view drawn for 1, 10 and 50 MB of JSON, beside
# Chromium, with the longest frame gap and main-thread block meanwhile, and the same for one string of
# 20 MB on a single line; the 50 MB answer's other views and its raw view scrolled to the end; 50 MB
# through quarnFetch against curl; opening /workspace
# with 100 collections × 20 requests until its last row is drawn, and an empty workspace until its
# note is, with the longest block meanwhile, beside Chromium; first paint and memory against a bare
# WebKitGTK window, and by where Mesa's shader cache is (in memory, none, on disk). Runs alternate,
# figures are min / median / max. A missed target is a figure; a measured road that fails ends the
# run with its reason and a non-zero status.
#   bench/desktop/run.sh            builds what ships and the bench's own pieces, then runs inside a
#                                   private D-Bus session and a virtual display (a broken session bus
#                                   can make WebKit turn its sandbox off, so never on the bare bus)
# The bench starts the back end on a free port with a temporary database; the pages reach it at the
# address they were built with through the desktop tests' proxy, so nothing is rebuilt for the bench.
# The large team's roads ("large"): a big organisation's page, a collection of 20,000 requests, a
# workspace of 2,000 collections, 6 MB and 10 MiB bodies pasted and sent, and a 50 MB answer saved
# through the save dialog, each step's time until drawn, longest block and the program's PSS.
# QUARN_BENCH_RUNS (3), QUARN_BENCH_TREE_RUNS (5), QUARN_BENCH_START_RUNS (5) and
# QUARN_BENCH_LARGE_RUNS (3), never below 3, and QUARN_BENCH_SETTLE_MS change the runs;
# QUARN_BENCH_SECTIONS (road,sidebar,start,large) names the parts run. QUARN_BENCH_QUICK=1 runs each
# once at its smallest sizes and judges no figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

if [[ "${QUARN_BENCH_INSIDE:-}" != 1 ]]; then
  build="$here/build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" >/dev/null
  QUARN_BENCH_PAGE_OUT="$build/page" npx vite build -c "$here/page/vite.config.ts" --logLevel error
  # What ships, built as scripts/run builds it: the pages with their default back-end address, packed
  # into the release build.
  # QUARN_DESKTOP_BINARY names another build of the program to measure instead (the test build that
  # scripts/test has made, for its quick run), so nothing is built for it.
  npx vite build --logLevel error
  if [[ -z "${QUARN_DESKTOP_BINARY:-}" ]]; then
    scripts/lib/build-native.sh release >/dev/null
    export QUARN_DESKTOP_BINARY="$root/native/build/quarn-hub"
  fi
  export QUARN_BENCH_SITE="$root/out"
  export QUARN_BENCH_BARE_WINDOW="$build/bare-window"
  export QUARN_BENCH_PROBE="$build/paint-probe.so"
  export QUARN_BENCH_PROBE_SCRIPT="$build/page/probe-page.js"
  export QUARN_BENCH_INSIDE=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

status=0
npx playwright test -c "$here/playwright.config.ts" --reporter=list "$@" || status=$?
if [[ $status -ne 0 ]]; then echo "bench: a measured road failed (status $status): see the reasons above" >&2; fi
exit "$status"
