#!/usr/bin/env bash
# Runs a Windows program under wine with its prefix and home inside the build tree, never the
# user's own, and a documents folder of its own for this run alone, removed when it ends.
# Usage: tools/wine.sh PROGRAM.exe [ARGS...], or tools/wine.sh --prefix-only
set -euo pipefail
usage() {
  echo "usage: tools/wine.sh PROGRAM.exe [ARGS...]: runs PROGRAM under wine, its prefix and home in build/wine"
  echo "       tools/wine.sh --prefix-only: sets up the prefix, runs nothing"
}
prefix_only=no
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  --prefix-only) [[ $# -eq 1 ]] || { usage >&2; exit 2; }; prefix_only=yes ;;
  "" | -*) [[ -z ${1:-} ]] || echo "tools/wine.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${VK_WINEPREFIX:-$root/build/wine/prefix}"
export HOME="${VK_WINEHOME:-$root/build/wine/home}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# Wine reads the command line's bytes, file names among them, in the locale's character set.
export LC_ALL=C.UTF-8
mkdir -p "$HOME"

# The prefix's documents folder is the path in VELKARN_DOCUMENTS, read from each process's own
# environment, so that runs at the same time in one prefix never share a log folder. (Wine hides
# variables whose names begin with VK_ from Windows programs.)
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
documents_value='"Personal"=str(2):"%VELKARN_DOCUMENTS%"'
has_documents_value() { grep -qsF "$documents_value" "$WINEPREFIX/user.reg"; }

if [[ ! -f $WINEPREFIX/system.reg ]] || ! has_documents_value; then
  mkdir -p "$WINEPREFIX"
  # One prefix for many concurrent runs: the first to come sets it up. Waiting for the server to
  # end writes the registry to disk, where the next ones find it.
  (
    flock 9
    [[ -f $WINEPREFIX/system.reg ]] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
    if ! has_documents_value; then
      wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d '%VELKARN_DOCUMENTS%' /f \
        >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
  has_documents_value || { echo "tools/wine.sh: cannot set up the prefix $WINEPREFIX" >&2; exit 2; }
fi

# Wine links the prefix's user folders (Documents, Templates and the like) to HOME by its absolute
# path: in a copy of the tree they would still lead into the first tree's, and two trees' runs
# would write each other's files. Each run points them at its own HOME.
repoint() {
  local link changed=1
  while IFS= read -r -d '' link; do
    [[ $(readlink "$link") != "$HOME" ]] || continue
    [[ ${1:-} == --check ]] && return 0
    ln -sfn "$HOME" "$link"
    changed=0
  done < <(find "$WINEPREFIX/drive_c/users" -type l -print0)
  return $changed
}
if repoint --check; then
  (
    flock 9
    repoint || true
  ) 9>"$WINEPREFIX.lock"
fi

[[ $prefix_only == no ]] || exit 0

runs=$WINEPREFIX/drive_c/runs
mkdir -p "$runs"
documents=$(mktemp -d "$runs/documents-XXXXXXXX")
trap 'rm -rf "$documents"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export VELKARN_DOCUMENTS="C:\\runs\\${documents##*/}"
rc=0
wine "$@" || rc=$?
exit $rc
