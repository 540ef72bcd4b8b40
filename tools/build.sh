#!/usr/bin/env bash
# Configures and builds both sides: build/win (the shipped DLL, the fake game) and build/native
# (the plugin's logic and the simulated game, for the native tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# A build folder copied with the tree (cp -a) still names the first tree's sources, scripts and
# prefix in what it generated, and its build.ninja would have it skip configuring: any build
# folder configured for another tree, or moved, is removed and configured anew.
forget_other_trees() {
  local cache home folder
  for cache in "$root"/build/*/CMakeCache.txt; do
    [[ -f $cache ]] || continue
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    folder=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    [[ $(realpath -m -- "$home") == $(realpath -- "$root") &&
      $(realpath -m -- "$folder") == $(realpath -- "${cache%/*}") ]] && continue
    echo "tools/build.sh: ${cache%/*} was configured for ${home@Q}; configuring it anew"
    rm -rf -- "${cache%/*}"
  done
}
forget_other_trees
"$root/tools/setup.sh"
cd "$root"
[[ -f build/win/build.ninja ]] ||
  cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
[[ -f build/native/build.ninja ]] || cmake -S . -B build/native -G Ninja >/dev/null
for side in "$@"; do
  ninja -C "build/$side" --quiet
done
