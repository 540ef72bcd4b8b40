#!/usr/bin/env bash
# Runs scenario files in the fake game, each in a process of its own, against the shipped
# build/win/Velkarn.dll. Usage: tools/scenario.sh [--no-build] SCENARIO.toml...
# Exit status: 0 every expectation met, else that of the first scenario that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=yes
if [[ ${1:-} == --no-build ]]; then build=no; shift; fi
[[ $# -gt 0 ]] || { echo "usage: tools/scenario.sh [--no-build] SCENARIO.toml..." >&2; exit 2; }
[[ $build == yes ]] && "$root/tools/build.sh" win

# Wine's server and services outlive the program and keep its output open; going through a
# file lets the caller see the end of the run at once.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for scenario in "$@"; do
  path=$(realpath "$scenario")
  rc=0
  (cd "$root/build/win" && "$root/tools/wine.sh" FakeGame.exe "$path") >"$out" 2>&1 </dev/null || rc=$?
  cat "$out"
  [[ $# -gt 1 ]] && echo
  [[ $status -ne 0 || $rc -eq 0 ]] || status=$rc
done
exit $status
