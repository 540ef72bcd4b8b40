#!/usr/bin/env bash
# Runs scenario files in the fake game, each in a process of its own, against the shipped
# build/win/Velkarn.dll.
# Exit status: 0 every expectation met, else that of the first scenario that failed: 1 an
# expectation not met, 2 refused (the file, its name or the command line), 3 the plugin crashed,
# 4 the fake game itself faulted.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/scenario.sh [--no-build] [--] SCENARIO.toml...
  --no-build  run what build/win holds, without building it first
  --          what follows are file names, even those that begin with -
Runs each scenario file in the fake game against build/win/Velkarn.dll and prints its report on
standard output; refusals and a crash line go to standard error. A file may also come through a
pipe or a named pipe, and - (or /dev/stdin) reads standard input.
Exit status: 0 every expectation met, else that of the first scenario that failed: 1 an
expectation not met, 2 refused (the file, its name or the command line), 3 the plugin crashed,
4 the fake game itself faulted (its own fault, not the plugin's)."
refuse() {
  echo "tools/scenario.sh: $*" >&2
  exit 2
}

build=yes
while [[ $# -gt 0 ]]; do
  case $1 in
    --no-build) build=no ;;
    -h | --help) echo "$usage"; exit 0 ;;
    --) shift; break ;;
    -?*) echo "tools/scenario.sh: unknown option ${1@Q}" >&2; echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
if [[ $build == yes ]]; then
  "$root/tools/build.sh" win || refuse "the build failed"
fi
[[ -f $root/build/win/FakeGame.exe ]] ||
  refuse "no build/win/FakeGame.exe: build it with tools/build.sh win"

# Wine's server and services outlive the program and keep its output open; going through files
# lets the caller see the end of the run at once. The report goes to standard output, refusals and
# the crash line to standard error, each as the fake game wrote it.
work=$(mktemp -d) || refuse "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT
# What a pipe brings is read up to one byte past the fake game's bound on a file's size, which is
# enough for it to refuse a longer one.
file_bytes=$(sed -n 's/^constexpr std::size_t kFileBytes = \([0-9 *]*\);$/\1/p' \
  "$root/sim/scenario/ScenarioLimits.h")
[[ -n $file_bytes ]] || refuse "no kFileBytes in sim/scenario/ScenarioLimits.h"
most_bytes=$((file_bytes + 1))

cannot_open() {
  echo "tools/scenario.sh: cannot open scenario file ${1@Q}: $2" >&2
  return 2
}

# SOURCE NAME: runs the scenario that SOURCE holds (a path to a regular file, or a copy of what
# came through a pipe), naming it NAME; the exit status as above. The fake game reads it from
# standard input: Windows names cannot hold some characters that Linux names can (? and " among
# them), and wine hands the program its command line as text, so a name that is not UTF-8
# reaches it only in part; the name is passed for its messages.
run_file() {
  local rc=0
  (cd "$root/build/win" && "$root/tools/wine.sh" FakeGame.exe --name "$2" -- -) <"$1" \
    >"$work/out" 2>"$work/err" || rc=$?
  cat "$work/out"
  cat "$work/err" >&2
  if [[ $rc -gt 4 ]]; then
    echo "tools/scenario.sh: the fake game ended with status $rc, without a report" >&2
    rc=3
  fi
  return $rc
}

# FD NAME WHAT: what comes through the pipe open for reading at FD, copied, then run; WHAT says
# what the pipe is, for the refusal of one that brings nothing.
run_piped() {
  head -c "$most_bytes" <&"$1" >"$work/piped" ||
    { cannot_open "$2" "it cannot be read"; return; }
  [[ -s $work/piped ]] || { cannot_open "$2" "nothing came through $3"; return; }
  run_file "$work/piped" "$2"
}

# ARGUMENT: one scenario as the command line names it. A named pipe (FIFO) is opened for reading
# and writing first, which never waits, so that its opening for reading alone does not wait for
# a writer: with none, nothing comes and the file is refused at once.
run() {
  local path
  if [[ $1 == - ]]; then
    [[ ! -t 0 ]] || { cannot_open "standard input" "it is a terminal"; return; }
    run_piped 0 "standard input" "standard input"
    return
  fi
  if [[ -p $1 ]]; then
    exec 3<>"$1" && exec 4<"$1" && exec 3>&- ||
      { exec 3>&- 4<&-; cannot_open "$1" "it cannot be opened"; return; }
    local rc=0
    run_piped 4 "$1" "the pipe (no writer had it open, or it wrote nothing)" || rc=$?
    exec 4<&-
    return $rc
  fi
  # The dot keeps a line end that ends the name.
  if ! path=$(realpath -e -- "$1" 2>&1 && echo .); then
    cannot_open "$1" "${path##*: }"
    return
  fi
  path=${path%$'\n.'}
  if [[ -d $path ]]; then
    cannot_open "$path" "it is a folder"
  elif [[ -f $path ]]; then
    [[ -r $path ]] || { cannot_open "$path" "Permission denied"; return; }
    run_file "$path" "$path"
  else
    # A device or the like: read as a pipe is, but not from a terminal, where a person would
    # have to type the file.
    exec 4<"$path" || { cannot_open "$path" "it cannot be opened"; return; }
    local rc=0
    if [[ -t 4 ]]; then
      cannot_open "$path" "it is a terminal" || rc=$?
    else
      run_piped 4 "$path" "it" || rc=$?
    fi
    exec 4<&-
    return $rc
  fi
}

status=0
for scenario in "$@"; do
  rc=0
  run "$scenario" || rc=$?
  [[ $# -gt 1 ]] && echo
  [[ $status -ne 0 || $rc -eq 0 ]] || status=$rc
done
exit $status
