#!/usr/bin/env bash
# Writes the package's build record: the source's commit and the version of each tool whose
# output goes into the package's bytes, as the tools themselves report it, with the Debian package
# each comes from. No date, path or host name: the same source and tools give the same record.
# The file is rewritten only when its text changes, so that the package is made again only then.
# Usage: build-record.sh OUTPUT VERSION SOURCE_DIR COMPILER TARGET SYSROOT GCC RC OBJCOPY ZIP CMAKE
set -euo pipefail
[[ $# -eq 11 ]] || { echo "build-record.sh: 11 arguments expected, $# given" >&2; exit 2; }
output=$1 version=$2 source_dir=$3 compiler=$4 target=$5 sysroot=$6 gcc=$7 rc=$8 objcopy=$9
zip=${10} cmake=${11}
here=$(dirname "$0")

fail() {
  echo "build-record.sh: $*" >&2
  exit 1
}
# The first line of a tool's version output that matches PATTERN.
version_of() {
  local tool=$1 pattern=$2 option=${3:---version} text line
  text=$(LC_ALL=C "$tool" "$option" 2>/dev/null) || fail "${tool##*/} $option failed"
  line=$(grep -m 1 -E "$pattern" <<<"$text") || fail "no version in the output of ${tool##*/} $option"
  echo "${line%"${line##*[![:space:]]}"}"
}
# The Debian package that installed FILE, and its version; nothing off Debian.
package_of() {
  local file=$1 package
  command -v dpkg-query >/dev/null || return 0
  package=$(dpkg-query -S "$(realpath "$file")" 2>/dev/null || dpkg-query -S "$file" 2>/dev/null) ||
    { echo " [not from a Debian package]"; return 0; }
  package=${package%%:*}
  echo " [$package $(dpkg-query -W -f='${Version}' "$package")]"
}
tool() {
  command -v "$1" || fail "no tool $1"
}

compiler=$(tool "$compiler")
# The linker the compiler's driver runs for this target.
linker=$("$compiler" --target="$target" -fuse-ld=lld -print-prog-name=ld.lld)
# The mingw-w64 headers the compiles include, and the run-time libraries beside them.
headers=$("$compiler" --target="$target" --sysroot="$sysroot" -x c++ -M -include _mingw.h /dev/null |
  tr ' \\' '\n\n' | grep '/_mingw_mac\.h$' | head -n 1)
[[ -n $headers ]] || fail "the compiler finds no _mingw_mac.h"
macros=$("$compiler" --target="$target" --sysroot="$sysroot" -x c++ -E -dM -include _mingw.h /dev/null)
mingw=$(for part in MAJOR MINOR BUGFIX; do
  sed -n "s/^#define __MINGW64_VERSION_$part \\([0-9]*\\)$/\\1/p" <<<"$macros"
done | paste -sd .)
[[ $mingw =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no mingw-w64 version in its headers: '$mingw'"
runtime=$("$compiler" --target="$target" --sysroot="$sysroot" -print-file-name=libmingwex.a)
[[ $runtime == /* ]] || fail "the compiler finds no libmingwex.a"
gcc=$(tool "$gcc")
libgcc=$("$gcc" -print-libgcc-file-name)
mingw_packages=$(package_of "$headers")
[[ $(package_of "$runtime") == "$mingw_packages" ]] || mingw_packages+=$(package_of "$runtime")
rc=$(tool "$rc")
objcopy=$(tool "$objcopy")
cmake=$(tool "$cmake")
zip=$(tool "$zip")

# Each value in an assignment of its own, so that any that cannot be had stops the build.
source=$("$here/source-commit.sh" "$source_dir")
compiler_version=$(version_of "$compiler" 'clang version')
compiler_version+=$(package_of "$compiler")
linker_version=$(version_of "$linker" 'LLD')
linker_version+=$(package_of "$linker")
gcc_version=$(version_of "$gcc" 'GCC')
gcc_version+=$(package_of "$libgcc")
rc_version=$(version_of "$rc" 'windres')
rc_version+=$(package_of "$rc")
objcopy_version=$(version_of "$objcopy" 'LLVM version')
objcopy_version+=$(package_of "$objcopy")
cmake_version=$(version_of "$cmake" '^cmake version')
cmake_version+=$(package_of "$cmake")
# zip names its release date beside its version: the version alone.
zip_version=$(version_of "$zip" '^This is Zip ' -v)
zip_version=$(grep -oE 'Zip [0-9][0-9.a-z]*' <<<"$zip_version")
zip_version+=$(package_of "$zip")
record="Velkarn $version: what this package was built from and with
source: $source
compiler: $compiler_version
linker: $linker_version
mingw-w64 headers and run-time: $mingw$mingw_packages
gcc static library: $gcc_version
resource compiler: $rc_version
objcopy: $objcopy_version
cmake: $cmake_version
zip: $zip_version"
if [[ ! -f $output || $(<"$output") != "$record" ]]; then
  printf '%s\n' "$record" >"$output.new"
  mv "$output.new" "$output"
fi
