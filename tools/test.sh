#!/usr/bin/env bash
# Runs every test: the native suite under the sanitizers, then the shipped DLL under wine, then
# the native suite under the race detectors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" win native
cd "$root"
status=0
ctest --test-dir build/native --output-on-failure || status=1
ctest --test-dir build/win --output-on-failure || status=1
"$root/tools/race-check.sh" || status=1
exit $status
