#!/usr/bin/env bash
# Runs a Windows program under wine with its prefix and home inside the build tree, never the
# user's own. Usage: tools/wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
usage() { echo "usage: tools/wine.sh PROGRAM.exe [ARGS...]: runs PROGRAM under wine, its prefix and home in build/wine"; }
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  "" | -*) [[ -z ${1:-} ]] || echo "tools/wine.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${VK_WINEPREFIX:-$root/build/wine/prefix}"
export HOME="${VK_WINEHOME:-$root/build/wine/home}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
mkdir -p "$HOME"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  # One prefix for many concurrent tests: the first to come creates it.
  (
    flock 9
    [[ -f $WINEPREFIX/system.reg ]] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
  ) 9>"$WINEPREFIX.lock"
fi
# Wine links the prefix's user folders (Documents and the like) to HOME by its absolute path: in a
# copy of the tree they would still lead into the first tree's, and two trees' tests would write
# each other's files. Each run points them at its own HOME.
repoint() {
  local link changed=1
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [[ -L $link && $(readlink "$link") != "$HOME" ]] || continue
    [[ ${1:-} == --check ]] && return 0
    ln -sfn "$HOME" "$link"
    changed=0
  done
  return $changed
}
if repoint --check; then
  (
    flock 9
    repoint || true
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
