#!/usr/bin/env bash
# Builds the shipped DLL, its PDB and the package twice more from copies of the source tree in two
# other folders, at two other times, in two time zones and under two umasks, and checks that the
# three builds (the tree's own and the copies) are the same bytes: a player's crash address then
# matches any build of the same source. Each copy is a checkout of the source's commit that
# differs from it as the source does, so that the three build records name the same source. The
# record is then held against the machine: the source's commit and state, and the version each
# tool the build ran reports (with the Debian package it comes from).
# Usage: check-reproducible.sh SOURCE_DIR SHIPPED_BUILD_DIR WORK_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd -P) tree=$2 work=$3
rm -rf "$work"
one=$work/one/Velkarn
two=$work/second-build/in/a/deeper/folder/Velkarn
status=0
fail() {
  echo "check-reproducible: $*" >&2
  status=1
}

git_source() { git -C "$source_dir" --no-optional-locks "$@"; }
build() {
  local copy=$1 exclude
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  if [[ -e $source_dir/.git ]]; then
    # The source's commit, its files as the tree has them: the copy differs from the commit as
    # the source does.
    git -C "$copy" init -q
    git -C "$copy" fetch -q --depth 1 "file://$source_dir" HEAD
    git -C "$copy" reset -q FETCH_HEAD
    exclude=$(git_source rev-parse --path-format=absolute --git-path info/exclude)
    [[ ! -f $exclude ]] || cp "$exclude" "$copy/.git/info/exclude"
  fi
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

zip_name=$(cd "$one/build/win/clang" && ls Velkarn-*.zip)
for file in Velkarn.dll Velkarn.pdb "$zip_name" record/Velkarn-build.txt; do
  a=$one/build/win/clang/$file
  for other in "$two/build/win/clang" "$tree"; do
    b=$other/$file
    if ! cmp -s "$a" "$b"; then
      fail "$file differs between the builds in $one and $other, $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes, first at: $(cmp "$a" "$b" 2>&1 | sed 's/.*differ: //')"
      [[ $other != "$tree" ]] || echo "  (is $tree built from the sources as they are now?)" >&2
    fi
  done
done

# The record names the source as it is: its commit, marked when files differ from it.
record=$one/build/win/clang/record/Velkarn-build.txt
expect() {
  local line
  line=$(grep -m 1 "^$1: " "$record") || line="(no line '$1: ...')"
  [[ $line == "$1: $2" ]] || fail "the build record says '$line', where the machine says '$1: $2'"
}
if [[ ! -e $source_dir/.git ]]; then
  expect source "not a git checkout"
elif [[ -n $(git_source status --porcelain --untracked-files=normal) ]]; then
  expect source "$(git_source rev-parse HEAD) with uncommitted changes"
else
  expect source "$(git_source rev-parse HEAD)"
fi

# Each tool as the build ran it (its commands, the record's own left out), asked for its version.
commands=$(ninja -C "$one/build/win/clang" -t commands | grep -vF build-record.sh)
ran() {
  local tool
  tool=$(sed -nE "s/$1/\\1/p" <<<"$commands" | head -n 1)
  [[ -n $tool ]] || { fail "no command runs $2"; echo false; return; }
  command -v "$tool" || echo "$tool"
}
first() { LC_ALL=C "$@" 2>&1 | grep -m 1 .; }
package() {
  command -v dpkg-query >/dev/null || return 0
  local file name
  for file in "$@"; do
    name=$(dpkg-query -S "$(realpath "$file")" 2>/dev/null | cut -d: -f1) ||
      name=$(dpkg-query -S "$file" | cut -d: -f1)
    echo -n " [$name $(dpkg-query -W -f='${Version}' "$name")]"
  done
}
compiler=$(ran '^: && ([^ ]+) .*' "the linking compiler")
expect compiler "$(first "$compiler" --version)$(package "$compiler")"
# The linker: the program the compiler's driver runs to link a DLL for Windows.
linker=$("$compiler" --target=i686-w64-mingw32 -fuse-ld=lld -shared -### -x c /dev/null 2>&1 |
  tail -n 1 | cut -d '"' -f 2)
expect linker "$(first "$linker" --version)$(package "$linker")"
# The headers: those below the sysroot the compiles name.
sysroot=$(grep -m 1 -oE -- '--sysroot=[^ ]+' <<<"$commands" | cut -d= -f2)
header=$sysroot/include/_mingw_mac.h
mingw=$(for part in MAJOR MINOR BUGFIX; do
  awk -v name="__MINGW64_VERSION_$part" '$1 == "#define" && $2 == name { print $3 }' "$header"
done | paste -sd .)
packages=$(package "$header")
[[ $(package "$sysroot/lib/libmingwex.a") == "$packages" ]] ||
  packages+=$(package "$sysroot/lib/libmingwex.a")
expect "mingw-w64 headers and run-time" "$mingw$packages"
# gcc's static library: that of the configured gcc, whose library folder the link is given.
gcc=$(sed -n 's/^MINGW_GCC_DRIVER:[A-Z]*=//p' "$one/build/win/clang/CMakeCache.txt")
libgcc=$("$gcc" -print-libgcc-file-name)
grep -qF -- "-L${libgcc%/*} " <<<"$commands" || fail "the DLL is not linked with ${libgcc%/*}"
expect "gcc static library" "$(first "$gcc" --version)$(package "$libgcc")"
rc=$(ran '^([^ ]*windres) .*' "windres")
expect "resource compiler" "$(first "$rc" --version)$(package "$rc")"
objcopy=$(ran '.*&& ([^ ]+) --strip-debug.*' "objcopy")
expect objcopy "$("$objcopy" --version | grep -m 1 -oE '[A-Za-z ]*LLVM version [^ ]+' | sed 's/^ *//')$(package "$objcopy")"
cmake=$(ran '^cd [^ ]+ && ([^ ]+) -E .*' "cmake")
expect cmake "$(first "$cmake" --version)$(package "$cmake")"
zip=$(ran '.* ([^ ]+) -q -X -D .*' "zip")
expect zip "$("$zip" -v | sed -n 's/^This is \(Zip [^ ]*\) .*/\1/p')$(package "$zip")"

[[ $status == 0 ]] && rm -rf "$work"
exit $status
