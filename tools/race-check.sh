#!/usr/bin/env bash
# Runs the native tests under valgrind's race detectors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF2'
usage: tools/race-check.sh [-R PATTERN]
Builds the native tests without the sanitizers (tools/build.sh race, in build/race) and runs
them under valgrind's race detectors helgrind and DRD; the threaded ones are what they are for.
Fails on any report that tools/race-check.supp does not suppress, as well as on a failing test.
  -R PATTERN  run only the tests whose names match PATTERN (helgrind-native, drd-native, ...)
  -h, --help  this text
EOF2
}
pattern=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    -R) [[ -n ${2:-} ]] || { echo "tools/race-check.sh: -R needs a pattern" >&2; usage >&2; exit 2; }
      pattern=(-R "$2"); shift ;;
    *) echo "tools/race-check.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
"$root/tools/build.sh" race
cd "$root"
ctest --test-dir build/race --parallel 4 --output-on-failure "${pattern[@]}"
