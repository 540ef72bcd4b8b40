#!/usr/bin/env bash
# Measures the cost of a combat event. First the instructions the shipped Velkarn.dll itself
# executes per event, for each way the handler ends: counted instruction by instruction in the
# fake game under wine (build/win/CountGame.exe), repeatable where time is not. Then the time per
# event of an optimised native build against the simulated host, beside a sink that does nothing,
# and the lock benchmark. Usage: tools/bench.sh [--count-only] [benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  cat <<'EOF'
usage: tools/bench.sh [--count-only] [--benchmark_...]...
First the instructions the shipped Velkarn.dll executes per combat event, counted in the fake
game under wine; then the timing benchmarks of an optimised native build (build/bench).
  --count-only      the instruction count alone
  --benchmark_...   options for the timing benchmarks (Google Benchmark's, e.g.
                    --benchmark_filter=Lock)
  -h, --help        this text
EOF
}
count_only=no
benchmark_options=()
for arg in "$@"; do
  case $arg in
    -h | --help) usage; exit 0 ;;
    --count-only) count_only=yes ;;
    --benchmark_*) benchmark_options+=("$arg") ;;
    *) echo "tools/bench.sh: unknown option $arg" >&2; usage >&2; exit 2 ;;
  esac
done
"$root/tools/build.sh" --quiet win
cd "$root/build/win"

# The DLL's functions as offsets from its base, from its PDB, so that the counter can tell the
# lock's steps.
"$root/tests/binary/dll-functions.sh" Velkarn.dll | awk '{ print $1, $3 }' >Velkarn.symbols
echo "instructions Velkarn.dll executes per combat event (single-stepped in the fake game):"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The counter also checks that each row's event ends as the row says, and fails otherwise.
rc=0
"$root/tools/wine.sh" CountGame.exe --symbols Velkarn.symbols >"$out" 2>&1 </dev/null || rc=$?
cat "$out"
[[ $rc -eq 0 ]] || exit $rc
[[ $count_only == yes ]] && exit 0

cd "$root"
[[ -f build/bench/build.ninja ]] || cmake -S . -B build/bench -G Ninja -DVK_BENCH=ON >/dev/null
ninja -C build/bench --quiet velkarn_bench
echo
build/bench/velkarn_bench --benchmark_min_time=0.5 "${benchmark_options[@]}"
