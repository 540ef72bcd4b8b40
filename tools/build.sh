#!/usr/bin/env bash
# Configures and builds both sides: build/win (the shipped DLL, the fake game) and build/native
# (the plugin's logic and the simulated game, for the native tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"
[[ -f build/win/build.ninja ]] ||
  cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
[[ -f build/native/build.ninja ]] || cmake -S . -B build/native -G Ninja >/dev/null
for side in "$@"; do
  ninja -C "build/$side" --quiet
done
