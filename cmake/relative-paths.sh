#!/usr/bin/env bash
# Runs a compile with the paths of the source tree and of the build folder written relative to the
# build folder, where ninja runs it: clang keeps its command line in the debug information, and
# the PDB then holds no path of the machine that built it. A path is rewritten where an argument
# names it: the whole argument, or what follows an option's letters or an '=', and only the path
# itself or a file below it. Usage: relative-paths.sh SOURCE_DIR COMPILER ARGS...
set -euo pipefail
src=$1
shift
up=$(realpath --relative-to="$PWD" "$src")

# Names the folder $1 as $2 in `arg` when the argument names that folder or a file below it.
rewrite() {
  local from=$1 to=$2 head rest
  [[ $arg == *"$from"* ]] || return 0
  head=${arg%%"$from"*}
  rest=${arg#*"$from"}
  [[ -z $head || $head =~ ^-[A-Za-z]+$ || $head == *= ]] || return 0
  [[ -z $rest || $rest == /* || $rest == =* ]] || return 0
  if [[ $to == . && $rest == /* ]]; then
    arg=$head${rest#/}
  else
    arg=$head$to$rest
  fi
}

args=()
for arg in "$@"; do
  rewrite "$PWD" .
  rewrite "$src" "$up"
  args+=("$arg")
done
exec "${args[@]}"
