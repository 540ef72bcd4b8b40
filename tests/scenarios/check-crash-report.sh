#!/usr/bin/env bash
# A fault inside the plugin, made by a corrupt record the fake game hands its combat handler, is
# reported as a crash logger reports it: the module and offset, then the function and source line
# read from Velkarn.pdb beside the DLL; with the DLL alone, the same module and offset. Each file
# in tests/scenarios/crash is one such fault. Usage: check-crash-report.sh BUILD_DIR DLL
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
dll=$(realpath "$2")
alone=$(mktemp -d "$build/crash-report.XXXXXX")
trap 'rm -rf "$alone"' EXIT
cp "$dll" "$alone/Velkarn.dll"

# PLUGIN SCENARIO: sets `report`, the fake game's report, and `rc`, its exit status.
run() {
  rc=0
  (cd "$build" && "$root/tools/wine.sh" FakeGame.exe --plugin "$1" "$2") >"$alone/out" 2>&1 \
    </dev/null || rc=$?
  report=$(grep '^fake game: ' "$alone/out" || true)
}

# A function the plugin's sources define, named by the debug information as it is in the source.
plugin_function() {
  local name=${1##*::}
  [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] &&
    grep -rqE "(^|[^A-Za-z0-9_])$name\(" "$root/events" "$root/gamedata"
}

where='at Velkarn\.dll\+0x([0-9a-f]+)'
doing='while running the combat step at line [0-9]+$'
symbolized="^fake game: exception 0xC0000005 \(reading 0x[0-9a-f]{8}\) $where ([^ ]+) ((events|gamedata)/[A-Za-z0-9_]+\.(cpp|h)):([0-9]+) $doing"
failed=0
for scenario in "$root"/tests/scenarios/crash/*.toml; do
  name=$(basename "$scenario")
  problem=
  run "$dll" "$scenario"
  if [[ $rc -ne 3 ]]; then
    problem="exit status $rc, not 3"
  elif [[ ! $report =~ $symbolized ]]; then
    problem="no module+offset, function and plugin source file:line"
  else
    offset=${BASH_REMATCH[1]} function=${BASH_REMATCH[2]} file=${BASH_REMATCH[3]}
    line=${BASH_REMATCH[6]}
    if ! plugin_function "$function"; then
      problem="$function is no function of the plugin's sources"
    elif [[ ! -f $root/$file || $line -lt 1 || $line -gt $(wc -l <"$root/$file") ]]; then
      problem="$file:$line is no line of the plugin's sources"
    elif run "$alone/Velkarn.dll" "$scenario" && [[ $rc -ne 3 ]]; then
      problem="without the PDB: exit status $rc, not 3"
    elif [[ ! $report =~ ^fake\ game:\ .*\ at\ Velkarn\.dll\+0x$offset\ \(no\ symbols\)\ $doing ]]; then
      problem="without the PDB, not Velkarn.dll+0x$offset alone"
    fi
  fi
  if [[ -n $problem || ${#report} -gt 1024 ]]; then
    echo "FAILED $name: ${problem:-a report of ${#report} bytes}"
    head -c 4000 "$alone/out"
    failed=1
  else
    echo "$name: ${report#fake game: }"
  fi
done
exit $failed
