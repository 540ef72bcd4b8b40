#!/usr/bin/env bash
# A fault inside the plugin, made by a corrupt record the fake game hands its combat handler, is
# reported as a crash logger reports it: the module and offset, then the function and source line
# read from Velkarn.pdb beside the DLL; with the DLL alone, the same module and offset. Each file
# in tests/scenarios/crash is one such fault. Through tools/scenario.sh the report of the run up
# to the crash (its steps, the plugin's log) comes on standard output, the crash line alone on
# standard error. Usage: check-crash-report.sh BUILD_DIR DLL
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
dll=$(realpath "$2")
alone=$(mktemp -d "$build/crash-report.XXXXXX")
trap 'rm -rf "$alone"' EXIT
cp "$dll" "$alone/Velkarn.dll"
# The game runs in a folder of its own, not the plugin's: the PDB is found beside the DLL.
mkdir "$alone/game"

# PLUGIN SCENARIO: sets `report`, the fake game's report, and `rc`, its exit status.
run() {
  rc=0
  (cd "$alone/game" && "$root/tools/wine.sh" "$build/FakeGame.exe" --plugin "$1" "$2") \
    >"$alone/out" 2>&1 </dev/null || rc=$?
  report=$(tr -d '\r' <"$alone/out" | grep '^fake game: ' || true)
}

# The plugin's own source folders.
folders=(plugin log host gamedata events script)

# A function the plugin's sources define, named by the debug information as it is in the source.
plugin_function() {
  local name=${1##*::}
  [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] &&
    grep -rqE "(^|[^A-Za-z0-9_])$name\(" "${folders[@]/#/$root/}"
}

# One frame: "FUNCTION FILE:LINE", FILE a plugin source relative to the source root.
frame="([^ ]+) (($(IFS='|' && echo "${folders[*]}"))/[A-Za-z0-9_]+\\.(cpp|h)):([0-9]+)"
doing='while running the combat step at line [0-9]+$'
symbolized="^fake game: exception 0xC0000005 \(reading 0x[0-9a-f]{8}\) at Velkarn\.dll\+0x([0-9a-f]+) (.*) $doing"

# FRAMES: the frames of a report, innermost first, ", inlined in" each next; empty if all are
# the plugin's own functions at lines of its sources.
frames_problem() {
  local rest=$1 function file line
  while :; do
    [[ ${rest%%, inlined in *} =~ ^$frame$ ]] || { echo "no FUNCTION FILE:LINE in '$rest'"; return; }
    function=${BASH_REMATCH[1]} file=${BASH_REMATCH[2]} line=${BASH_REMATCH[5]}
    if ! plugin_function "$function"; then
      echo "$function is no function of the plugin's sources"
      return
    elif [[ ! -f $root/$file || $line -lt 1 || $line -gt $(wc -l <"$root/$file") ]]; then
      echo "$file:$line is no line of the plugin's sources"
      return
    fi
    [[ $rest == *", inlined in "* ]] || return 0
    rest=${rest#*, inlined in }
  done
}

failed=0
for scenario in "$root"/tests/scenarios/crash/*.toml; do
  name=$(basename "$scenario")
  problem= shown=
  run "$dll" "$scenario"
  if [[ $rc -ne 3 ]]; then
    problem="exit status $rc, not 3"
  elif [[ ! $report =~ $symbolized ]]; then
    problem="no module and offset"
  else
    offset=${BASH_REMATCH[1]} shown=${report#fake game: }
    problem=$(frames_problem "${BASH_REMATCH[2]}")
    if [[ -n $problem ]]; then
      :
    elif run "$alone/Velkarn.dll" "$scenario" && [[ $rc -ne 3 ]]; then
      problem="without the PDB: exit status $rc, not 3"
    elif [[ ! $report =~ ^fake\ game:\ .*\ at\ Velkarn\.dll\+0x$offset\ \(no\ symbols\)\ $doing ]]; then
      problem="without the PDB, not Velkarn.dll+0x$offset alone"
    fi
  fi
  # Through the script: the run so far on standard output, the crash line alone on standard
  # error, after it.
  if [[ -z $problem ]]; then
    rc=0
    "$root/tools/scenario.sh" --no-build "$scenario" >"$alone/stdout" 2>"$alone/stderr" || rc=$?
    line=$(grep -n '^  line [0-9]* *combat *(crashed)$' "$alone/stdout" | cut -d: -f1 || true)
    if [[ $rc -ne 3 || $(cat "$alone/stderr") != "fake game: $shown" ]]; then
      problem="through tools/scenario.sh: exit status $rc, standard error not the crash line alone"
    elif [[ -z $line ]] || ! tail -n "+$line" "$alone/stdout" >"$alone/after" ||
      ! grep -qx '  registers events' "$alone/after"; then
      problem="through tools/scenario.sh: no steps up to the crash and the log after them"
    fi
  fi
  if [[ -n $problem || ${#report} -gt 1024 ]]; then
    echo "FAILED $name: ${problem:-a report of ${#report} bytes}"
    head -c 4000 "$alone/out"
    failed=1
  else
    echo "$name: $shown"
  fi
done
exit $failed
