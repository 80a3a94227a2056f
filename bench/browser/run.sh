#!/usr/bin/env bash
# Browser benchmarks in Chromium against the built site. They print figures and verdicts and never fail
# on a missed target; a measured road that fails (an error shown, a page error, a wait past its limit)
# ends the run at once with the reason and a non-zero status.
# - large-answer: JSON answers of 1, 10 and 50 MB from a loopback server, sent from the request
#   builder: Enviar until the pretty view is drawn, the longest main-thread block and frame gap
#   meanwhile, the view switches and the longest frame gap while switching, a drag of the raw view
#   from its top to its end with the longest frame gap meanwhile, and the page's JS heap; and one
#   string of 20 MB on a single line, Enviar until the pretty view is drawn and the longest block.
# - sidebar: opening /workspace with 100 collections × 20 requests all expanded until the last row is
#   drawn, and an empty workspace until its note is, each as a first visit and as a revisit in the same
#   browser context; the longest blocks meanwhile and while scrolling the tree.
# - startup: the landing page's first contentful paint against a bare document, alternated.
# - large-work: a big organisation's page, a collection of 20,000 requests, a workspace of 2,000
#   collections, 6 MB and 10 MiB bodies pasted and sent, and a 50 MB answer downloaded: each step's
#   time until drawn and longest main-thread block (the same roads as the desktop bench's "large").
#   bench/browser/run.sh [large-answer | sidebar | startup | large-work]
# QUARN_BENCH_QUICK=1 runs each once at its smallest sizes and judges no figure.
# QUARN_BENCH_RUNS sets the runs (at least 3); QUARN_BENCH_OTHER_SITE names another built site that
# the start-up bench loads in turn with this one (an earlier commit's build, for a before and after).
# QUARN_BENCH_OTHER_SOURCE names another commit's source tree (with its node_modules): the sidebar bench
# builds its site against the run's back end and opens it in turn with this one.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
exec npx playwright test -c bench/browser/playwright.config.ts --reporter=line "$@"
