#!/usr/bin/env bash
# Browser benchmarks in Chromium against the built site; they print figures and never fail on them.
# - large-answer: JSON answers of 1, 10 and 50 MB from a loopback server, sent from the request
#   builder: Enviar until the pretty view is drawn, the longest main-thread block and frame gap
#   meanwhile, the view switches and the longest frame gap while switching, a drag of the raw view
#   from its top to its end with the longest frame gap meanwhile, and the page's JS heap.
# - startup: the landing page's first contentful paint against a bare document, alternated.
#   bench/browser/run.sh [large-answer | startup]
# QUARN_BENCH_RUNS sets the runs (at least 3); QUARN_BENCH_OTHER_SITE names another built site that
# the start-up bench loads in turn with this one (an earlier commit's build, for a before and after).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
exec npx playwright test -c bench/browser/playwright.config.ts --reporter=line "$@"
