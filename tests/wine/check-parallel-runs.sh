#!/usr/bin/env bash
# Runs at the same time in one tree each read only their own plugin's log: eight pairs of two
# scenarios whose plugins log different lines, all started at once, all met.
# Usage: check-parallel-runs.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scenarios=("$root/sim/scenarios/default.toml" "$root/tests/scenarios/load-twice.toml")

pids=()
for pair in 1 2 3 4 5 6 7 8; do
  for scenario in "${scenarios[@]}"; do
    "$root/tools/scenario.sh" --no-build "$scenario" >"$work/$pair-${scenario##*/}" 2>&1 &
    pids+=($!)
  done
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done

if [[ $failed -ne 0 ]]; then
  echo "FAILED: $failed of ${#pids[@]} runs at once did not meet their expectations:"
  grep -h -A3 "NOT MET" "$work"/* | head -40
  exit 1
fi
echo "${#pids[@]} runs at once, each met"
