#!/usr/bin/env bash
# The simulated host's folders keep their order (docs/layout.md): every file of sim/ lies in a
# folder the order names, and a folder includes only its own headers and those of folders below
# it. Usage: check-sim-folders.sh [ROOT] (the tree to check, by default this one)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

# Top to bottom; folders on one line are of one level and use none of each other.
levels=(
  "counter"
  "process"
  "report"
  "recording"
  "scenario"
  "reference"
  "world script dispatch extender"
  "native substitute scenarios"
  "runtime locks text"
)
declare -A level
for i in "${!levels[@]}"; do
  for folder in ${levels[i]}; do level[$folder]=$i; done
done

failed=0
fail() {
  echo "FAILED $*"
  failed=1
}

cd "$root"
while IFS= read -r file; do
  rest=${file#sim/}
  if [[ $rest != */* ]]; then
    fail "$file lies at sim/'s root, in no folder"
    continue
  fi
  from=${rest%%/*}
  if [[ -z ${level[$from]+set} ]]; then
    fail "$file: sim/$from/ has no place in the order of sim/'s folders"
    continue
  fi
  while IFS=: read -r line to; do
    [[ $to == "$from" ]] && continue
    if [[ -z ${level[$to]+set} ]]; then
      fail "$file:$line includes from sim/$to, which has no place in the order"
    elif ((level[$to] <= level[$from])); then
      fail "$file:$line: sim/$from/ includes from sim/$to/, which is not below it"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"sim/' "$file" |
    sed -E 's|^([0-9]+):[^"]*"sim/([^"/]*)(/[^"]*)?".*|\1:\2|')
done < <(find sim -type f | sort)

[[ $failed -eq 0 ]] && echo "sim/'s folders keep their order"
exit $failed
