#!/usr/bin/env bash
# Large-answer benchmark in Chromium: JSON answers of 1, 10 and 50 MB from a loopback server, sent
# from the request builder; prints the time until the pretty view is drawn, the longest main-thread
# block while switching views, and the page's JS heap. It prints figures and never fails on them.
#   bench/browser/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
exec npx playwright test -c bench/browser/playwright.config.ts --reporter=line "$@"
