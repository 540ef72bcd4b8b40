#!/usr/bin/env bash
# A fault inside the plugin, made by a corrupt record the fake game hands its combat handler, is
# reported as a crash logger reports it: the module and offset, then the function and source line
# read from Velkarn.pdb beside the DLL; with the DLL alone, the same module and offset. Each file
# in tests/scenarios/crash is one such fault. A fault in the fake game's code that the plugin
# called, given a corrupt record's bad pointer, is the plugin's as well: its line names where it
# landed, with the fake game's function and line, and the plugin's frame that made the call, and
# says whose fault it is; each file in tests/scenarios/crash/host is one. Through
# tools/scenario.sh the report of the run up to the crash (its steps, the plugin's log) comes on
# standard output, the crash line alone on standard error. Usage: check-crash-report.sh BUILD_DIR
# DLL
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
frame="((\`anonymous namespace'::)?[^ ]+) (($(IFS='|' && echo "${folders[*]}"))/[A-Za-z0-9_]+\\.(cpp|h)):([0-9]+)"
doing='while running the combat step at line [0-9]+'
fault='^fake game: exception 0xC0000005 \(reading 0x[0-9a-f]{8}\) at'
symbolized="$fault Velkarn\.dll\+0x([0-9a-f]+) (.*) $doing$"
# In the fake game's code, its source relative to the source root; the plugin's frame that called.
in_host="$fault FakeHost\.dll\+0x[0-9a-f]+ [^ ]+ sim/[A-Za-z0-9_/]+\.cpp:[0-9]+, called by the plugin at"
plugins_fault=": a fault of the plugin, in the fake game's code that it called \(exit status 3\)$"

# FRAMES: the frames of a report, innermost first, ", inlined in" each next; empty if all are
# the plugin's own functions at lines of its sources.
frames_problem() {
  local rest=$1 function file line
  while :; do
    [[ ${rest%%, inlined in *} =~ ^$frame$ ]] || { echo "no FUNCTION FILE:LINE in '$rest'"; return; }
    function=${BASH_REMATCH[1]} file=${BASH_REMATCH[3]} line=${BASH_REMATCH[6]}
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

# SCENARIO PLACED UNSYMBOLIZED: sets `problem`, empty when the scenario's crash line matches
# PLACED (the offset and the plugin's frames its first two groups) and, with the DLL alone,
# UNSYMBOLIZED (OFFSET in it standing for that offset); and `shown`, the line without its
# "fake game: ".
check() {
  local scenario=$1 placed=$2 alone_pattern
  problem= shown=
  run "$dll" "$scenario"
  if [[ $rc -ne 3 ]]; then
    problem="exit status $rc, not 3"
    return
  elif [[ ! $report =~ $placed ]]; then
    problem="not the module and offset of the pattern: $placed"
    return
  fi
  offset=${BASH_REMATCH[1]} shown=${report#fake game: }
  problem=$(frames_problem "${BASH_REMATCH[2]}")
  [[ -z $problem ]] || return 0
  alone_pattern=${3//OFFSET/$offset}
  if run "$alone/Velkarn.dll" "$scenario" && [[ $rc -ne 3 ]]; then
    problem="without the PDB: exit status $rc, not 3"
    return
  elif [[ ! $report =~ $alone_pattern ]]; then
    problem="without the PDB, not Velkarn.dll+0x$offset alone"
    return
  fi
  # Through the script: the run so far on standard output, the crash line alone on standard
  # error, after it.
  rc=0
  "$root/tools/scenario.sh" --no-build "$scenario" >"$alone/stdout" 2>"$alone/stderr" || rc=$?
  line=$(grep -n '^  line [0-9]* *combat *(crashed)$' "$alone/stdout" | cut -d: -f1 || true)
  if [[ $rc -ne 3 || $(cat "$alone/stderr") != "fake game: $shown" ]]; then
    problem="through tools/scenario.sh: exit status $rc, standard error not the crash line alone"
  elif [[ -z $line ]] || ! tail -n "+$line" "$alone/stdout" >"$alone/after" ||
    ! grep -qx '  registers events' "$alone/after"; then
    problem="through tools/scenario.sh: no steps up to the crash and the log after them"
  fi
}

failed=0
cases=()
for scenario in "$root"/tests/scenarios/crash/*.toml; do
  cases+=("$scenario" "$symbolized" "$fault Velkarn\.dll\+0xOFFSET \(no symbols\) $doing$")
done
# The plugin's call that handed the fake game the bad pointer, among the frames of the caller.
declare -A handed=([alias.toml]='CreateHandle host/Services\.h')
for scenario in "$root"/tests/scenarios/crash/host/*.toml; do
  call=${handed[$(basename "$scenario")]:-"(no call named for this file in $0)"}
  cases+=("$scenario" "$in_host Velkarn\.dll\+0x([0-9a-f]+) (.*$call:[0-9]+.*) $doing$plugins_fault"
    "$in_host Velkarn\.dll\+0xOFFSET \(no symbols\) $doing$plugins_fault")
done
while ((${#cases[@]})); do
  scenario=${cases[0]}
  check "$scenario" "${cases[1]}" "${cases[2]}"
  cases=("${cases[@]:3}")
  name=${scenario#"$root/tests/scenarios/crash/"}
  if [[ -n $problem || ${#report} -gt 1024 ]]; then
    echo "FAILED $name: ${problem:-a report of ${#report} bytes}"
    head -c 4000 "$alone/out"
    failed=1
  else
    echo "$name: $shown"
  fi
done
exit $failed
