#!/usr/bin/env bash
# Measures the cost of a combat event: time per event for each way the handler ends, beside a sink
# that does nothing, and the instructions the plugin's own code executes per event (callgrind,
# exclusive of the simulated host). Usage: tools/bench.sh [benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"
[[ -f build/bench/build.ninja ]] || cmake -S . -B build/bench -G Ninja -DVK_BENCH=ON >/dev/null
ninja -C build/bench --quiet velkarn_bench
bench=build/bench/velkarn_bench

"$bench" --benchmark_min_time=0.5 "$@"

# Instructions in the plugin's own functions, from the difference between two runs of one path,
# so that setting the game up counts for nothing.
plugin_instructions() {
  local out=build/bench/callgrind.$1.$2
  valgrind --tool=callgrind --callgrind-out-file="$out" "$bench" --run "$1" "$2" >/dev/null 2>&1
  callgrind_annotate --inclusive=no --threshold=100 "$out" 2>/dev/null |
    awk -v root="$root/" '
      index($0, "%)") {
        where = substr($0, index($0, "%)") + 2)
        sub(/^ +/, "", where)
        if (index(where, root) == 1) where = substr(where, length(root) + 1)
        split(where, parts, ":")
        if (parts[1] ~ /^(events|gamedata|script|host|plugin)\// && where !~ /:sim::/) {
          gsub(",", "", $1); sum += $1
        }
      }
      END { print sum + 0 }'
}

echo
echo "instructions per event in the plugin's own code (callgrind):"
for path in no_actor not_an_npc race_without_keyword marker_present quest_not_running accepted; do
  low=$(plugin_instructions "$path" 1000)
  high=$(plugin_instructions "$path" 2000)
  printf '  %-28s %6d\n' "$path" $(((high - low) / 1000))
done
