#!/usr/bin/env bash
# Runs the native tests, built without the sanitizers into build/race, under valgrind's race
# detectors helgrind and DRD; the threaded ones are what they are for. Fails on any report that
# tools/race-check.supp does not suppress, as well as on a failing test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"
[[ -f build/race/build.ninja ]] ||
  cmake -S . -B build/race -G Ninja -DVK_SANITIZE=OFF >/dev/null
ninja -C build/race --quiet
ctest --test-dir build/race --parallel 4 --output-on-failure
