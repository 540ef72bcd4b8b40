#!/usr/bin/env bash
# Checks how the shipped build's compiles see paths (cmake/relative-paths.sh): the source tree
# and the build folder become relative where an argument names them or a file below them, and
# an argument that only holds the same letters, such as a sibling folder whose name starts
# with the tree's, is passed on as it is. Usage: check-relative-paths.sh SOURCE_DIR
set -euo pipefail
[[ $# -eq 1 && -x $1/cmake/relative-paths.sh ]] || {
  echo "usage: check-relative-paths.sh SOURCE_DIR (the tree that holds cmake/relative-paths.sh)" >&2
  exit 2
}
rewrite=$(realpath "$1")/cmake/relative-paths.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/tree
mkdir -p "$src/build/win/clang"

# "argument given => argument the compiler gets", a line each.
cases=(
  "$src/log/IDebugLog.cpp => ../../../log/IDebugLog.cpp"
  "-I$src => -I../../.."
  "-ffile-prefix-map=$src=. => -ffile-prefix-map=../../..=."
  "-DWHERE=$src/x => -DWHERE=../../../x"
  "$src/build/win/clang/version => version"
  "-I$src/build/win/clang/version => -Iversion"
  "$src/build/win/clang => ."
  "-I$src-other/include => -I$src-other/include"
  "$src.old/x.cpp => $src.old/x.cpp"
  "/mirror$src/x.cpp => /mirror$src/x.cpp"
  "-DNOTE=at$src => -DNOTE=at$src"
)
given=() expected=()
for c in "${cases[@]}"; do
  given+=("${c%% => *}")
  expected+=("${c#* => }")
done
mapfile -t got < <(cd "$src/build/win/clang" && "$rewrite" "$src" printf '%s\n' "${given[@]}")

status=0
for i in "${!given[@]}"; do
  if [[ ${got[$i]-} != "${expected[$i]}" ]]; then
    echo "check-relative-paths: '${given[$i]}' reached the compiler as '${got[$i]-}', not '${expected[$i]}'" >&2
    status=1
  fi
done
exit $status
