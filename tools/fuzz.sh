#!/usr/bin/env bash
# Fuzzes the reading of a scenario file for SECONDS (default 60) on half the cores, or on
# VK_FUZZ_JOBS workers: libFuzzer, with the address and undefined-behaviour sanitizers, from the
# project's scenario files, tests/fuzz/seeds (every form of TOML string and comment) and the
# differential test's generated documents. New inputs gather in build/fuzz/corpus, failing ones in
# build/fuzz/found; copy a failing one to tests/fuzz/found/ once fixed, and the test suite reads it
# from then on.
# Usage: [VK_FUZZ_JOBS=N] tools/fuzz.sh [SECONDS] [libFuzzer options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  cat <<'EOF'
usage: tools/fuzz.sh [SECONDS] [-libFuzzer_option=VALUE]...
Fuzzes the reading of a scenario file for SECONDS (default 60) on half the cores, leaving the
rest to the machine's other work (VK_FUZZ_JOBS to choose), from the project's scenario files;
failing inputs land in build/fuzz/found.
  -h, --help  this text
EOF
}
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  --*) echo "tools/fuzz.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]{0,6}$ ]] ||
  { echo "tools/fuzz.sh: SECONDS must be a whole number from 1 to 9999999" >&2; usage >&2; exit 2; }
[[ $# -gt 0 ]] && shift
jobs=${VK_FUZZ_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
[[ $jobs =~ ^[1-9][0-9]{0,3}$ ]] ||
  { echo "tools/fuzz.sh: VK_FUZZ_JOBS must be a whole number from 1 to 9999" >&2; exit 2; }
"$root/tools/setup.sh"
cd "$root"
[[ -f build/fuzz/build.ninja ]] ||
  cmake -S . -B build/fuzz -G Ninja -DVK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
ninja -C build/fuzz --quiet velkarn_scenario_fuzz
mkdir -p build/fuzz/corpus build/fuzz/found build/fuzz/seeds
cp sim/scenarios/*.toml tests/scenarios/*.toml tests/scenarios/runner/*.toml tests/fuzz/seeds/* \
  tests/fuzz/found/* build/fuzz/seeds/
python3 tests/reader/toml_differential.py --save build/fuzz/seeds
cd build/fuzz
exec ./velkarn_scenario_fuzz corpus seeds -dict="$root/tests/fuzz/toml.dict" \
  -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=found/ -ignore_crashes=1 -print_final_stats=1 "$@"
