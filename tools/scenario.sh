#!/usr/bin/env bash
# Runs scenario files in the fake game, each in a process of its own, against the shipped
# build/win/Velkarn.dll.
# Exit status: 0 every expectation met, else that of the first scenario that failed: 1 an
# expectation not met, 2 refused (the file, its name or the command line), 3 the fake game crashed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/scenario.sh [--no-build] [--] SCENARIO.toml...
  --no-build  run what build/win holds, without building it first
  --          what follows are file names, even those that begin with -
Runs each scenario file in the fake game against build/win/Velkarn.dll and prints its report.
Exit status: 0 every expectation met, else that of the first scenario that failed: 1 an
expectation not met, 2 refused (the file, its name or the command line), 3 the fake game crashed."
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

# Wine's server and services outlive the program and keep its output open; going through a
# file lets the caller see the end of the run at once.
out=$(mktemp) || refuse "cannot make a temporary file"
trap 'rm -f "$out"' EXIT

# Runs one scenario file, named by its full path; the exit status as above. The fake game reads
# it from standard input: Windows names cannot hold some characters that Linux names can (? and
# " among them), and wine hands the program its command line as text, so a name that is not
# UTF-8 reaches it only in part; the name is passed for its messages.
run() {
  local rc=0
  if [[ -d $1 ]]; then
    echo "tools/scenario.sh: cannot open scenario file ${1@Q}: it is a folder" >&2
    return 2
  fi
  if ! exec 3<"$1"; then
    echo "tools/scenario.sh: cannot open scenario file ${1@Q}" >&2
    return 2
  fi
  (cd "$root/build/win" && "$root/tools/wine.sh" FakeGame.exe --name "$1" -- -) <&3 >"$out" 2>&1 ||
    rc=$?
  exec 3<&-
  cat "$out"
  if [[ $rc -gt 3 ]]; then
    echo "tools/scenario.sh: the fake game ended with status $rc, without a report" >&2
    rc=3
  fi
  return $rc
}

status=0
for scenario in "$@"; do
  rc=0
  # The dot keeps a line end that ends the name.
  if path=$(realpath -e -- "$scenario" 2>&1 && echo .); then
    run "${path%$'\n.'}" || rc=$?
  else
    echo "tools/scenario.sh: cannot open scenario file ${scenario@Q}: ${path##*: }" >&2
    rc=2
  fi
  [[ $# -gt 1 ]] && echo
  [[ $status -ne 0 || $rc -eq 0 ]] || status=$rc
done
exit $status
