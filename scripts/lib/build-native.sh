#!/usr/bin/env bash
# Builds the native side. "test" builds the suites and WebDriver support into native/build-test;
# "release" builds the shipped program, which reads no command-line option, into native/build.
set -euo pipefail
cd "$(dirname "$0")/../.."
flavour=${1:-release}
case "$flavour" in
  test) folder=native/build-test; options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BUILD_TESTS=ON -DQUARN_WEBDRIVER_AUTOMATION=ON) ;;
  release) folder=native/build; options=(-DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=OFF -DQUARN_WEBDRIVER_AUTOMATION=OFF) ;;
  *) echo "build-native: unknown flavour $flavour" >&2; exit 2 ;;
esac
cmake -S native -B "$folder" -G Ninja "${options[@]}" >/dev/null
cmake --build "$folder" -j "$(nproc)"
