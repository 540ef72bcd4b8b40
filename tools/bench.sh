#!/usr/bin/env bash
# Measures the cost of a combat event. First the instructions the shipped Velkarn.dll itself
# executes per event, for each way the handler ends: counted instruction by instruction in the
# fake game under wine (build/win/CountGame.exe), repeatable where time is not. Then the time per
# event of an optimised native build against the simulated host, beside a sink that does nothing,
# and the lock benchmark. Usage: tools/bench.sh [--count-only] [benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count_only=no
if [[ ${1:-} == --count-only ]]; then count_only=yes; shift; fi
"$root/tools/build.sh" win
cd "$root/build/win"

# The DLL's functions as offsets from its base, from its PDB, so that the counter can tell the
# lock's steps.
"$root/tests/binary/dll-functions.sh" Velkarn.dll | awk '{ print $1, $3 }' >Velkarn.symbols
echo "instructions Velkarn.dll executes per combat event (single-stepped in the fake game):"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$root/tools/wine.sh" CountGame.exe --symbols Velkarn.symbols >"$out" 2>&1 </dev/null
cat "$out"
[[ $count_only == yes ]] && exit 0

cd "$root"
[[ -f build/bench/build.ninja ]] || cmake -S . -B build/bench -G Ninja -DVK_BENCH=ON >/dev/null
ninja -C build/bench --quiet velkarn_bench
echo
build/bench/velkarn_bench --benchmark_min_time=0.5 "$@"
