#!/usr/bin/env bash
# Builds the shipped DLL, its PDB and the package twice from copies of the source tree in two
# different folders, at two different times, in two time zones and under two umasks, and checks
# that the two builds are the same bytes: a player's crash address then matches any build of the
# same source. Usage: check-reproducible.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work"
one=$work/one/Velkarn
two=$work/second-build/in/a/deeper/folder/Velkarn

build() {
  local copy=$1
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  cmake -S "$copy" -B "$copy/build/win/clang" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/clang-i686.cmake" >"$copy.log" 2>&1 &&
    ninja -C "$copy/build/win/clang" -j4 >>"$copy.log" 2>&1 || {
    cat "$copy.log" >&2
    echo "check-reproducible: the build in $copy failed" >&2
    exit 1
  }
}

(TZ=UTC build "$one")
# At least a second later, so that any time stamp differs.
sleep 1.1
(umask 077 && TZ=Pacific/Kiritimati build "$two")

status=0
for file in Velkarn.dll Velkarn.pdb "$(cd "$one/build/win/clang" && ls Velkarn-*.zip)"; do
  a=$one/build/win/clang/$file b=$two/build/win/clang/$file
  if ! cmp -s "$a" "$b"; then
    echo "check-reproducible: $file differs between the two builds, $(cmp -l "$a" "$b" | wc -l) bytes, first at: $(cmp "$a" "$b" | sed 's/.*differ: //')" >&2
    status=1
  fi
done
[[ $status == 0 ]] && rm -rf "$work"
exit $status
