#!/usr/bin/env bash
# Runs a compile with the paths of the source tree and of the build folder written relative to the
# build folder, where ninja runs it: clang keeps its command line in the debug information, and
# the PDB then holds no path of the machine that built it. Usage: relative-paths.sh SOURCE_DIR
# COMPILER ARGS...
set -euo pipefail
src=$1
shift
up=$(realpath --relative-to="$PWD" "$src")
args=()
for arg in "$@"; do
  arg=${arg//"$PWD/"/}
  arg=${arg//"$src"/"$up"}
  args+=("$arg")
done
exec "${args[@]}"
