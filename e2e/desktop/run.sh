#!/usr/bin/env bash
# Runs the desktop end-to-end tests inside a private D-Bus session and a virtual X display, or with
# --wayland inside a headless Wayland session of their own (scripts/lib/wayland-session.sh).
# A broken session bus has been seen to make WebKit write /.flatpak-info, which silently turns its
# sandbox off for every later run, so the tests run under dbus-run-session and check for that file.
set -uo pipefail
cd "$(dirname "$0")/../.."
session=(dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24")
if [ "${1:-}" = "--wayland" ]; then
  session=(scripts/lib/wayland-session.sh)
  shift
fi
report=${1:-.test-results/desktop-e2e.json}
export QUARN_DESKTOP_BINARY=${QUARN_DESKTOP_BINARY:-$(pwd)/native/build-test/quarn-hub}
"${session[@]}" \
  npx vitest run -c e2e/desktop/vitest.config.ts --reporter=default --reporter=json --outputFile.json="$report" "${@:2}"
