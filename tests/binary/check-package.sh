#!/usr/bin/env bash
# Checks the release archive as a mod manager installs it: the DLL where the script extender looks
# for plugins, its PDB beside it where crash loggers look, the players' readme, nothing else; the
# archive named by the version, and its copies the same bytes as the files built.
# Usage: check-package.sh PATH/TO/Velkarn-VERSION.zip VERSION PATH/TO/Velkarn.dll PATH/TO/Velkarn.pdb
set -euo pipefail
zip=$1 version=$2 dll=$3 pdb=$4
status=0
fail() {
  echo "check-package: $*" >&2
  status=1
}
[[ $(basename "$zip") == "Velkarn-$version.zip" ]] || fail "the archive is named $(basename "$zip")"
entries=$(unzip -Z1 "$zip" | grep -v '/$' | tr '\n' ' ')
expected="SKSE/Plugins/Velkarn.dll SKSE/Plugins/Velkarn.pdb Velkarn-readme.txt "
[[ $entries == "$expected" ]] || fail "the archive holds '$entries', not '$expected'"
cmp -s <(unzip -p "$zip" SKSE/Plugins/Velkarn.dll) "$dll" || fail "its Velkarn.dll is not $dll"
cmp -s <(unzip -p "$zip" SKSE/Plugins/Velkarn.pdb) "$pdb" || fail "its Velkarn.pdb is not $pdb"
exit $status
