#!/usr/bin/env bash
# Checks the release archive as a mod manager installs it: the DLL where the script extender looks
# for plugins, its PDB beside it where crash loggers look, the players' readme and the sample alias
# script, nothing else; the archive and the readme named by the version, and the archive's copies
# the same bytes as the files built.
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
expected="SKSE/Plugins/Velkarn.dll SKSE/Plugins/Velkarn.pdb Velkarn-readme.txt VelkarnSampleAlias.psc "
[[ $entries == "$expected" ]] || fail "the archive holds '$entries', not '$expected'"
cmp -s <(unzip -p "$zip" SKSE/Plugins/Velkarn.dll) "$dll" || fail "its Velkarn.dll is not $dll"
cmp -s <(unzip -p "$zip" SKSE/Plugins/Velkarn.pdb) "$pdb" || fail "its Velkarn.pdb is not $pdb"
readme=$(unzip -p "$zip" Velkarn-readme.txt)
[[ $(head -n 1 <<<"$readme") == "Velkarn $version - "* ]] ||
  fail "its readme begins '$(head -n 1 <<<"$readme")', not with Velkarn $version"
# Every other version number it names is the game runtime's.
others=$(tr -s ' \n' '  ' <<<"$readme" | sed -E 's/runtime( version)?:? [0-9.]*[0-9]//g' |
  grep -oE '[0-9]+(\.[0-9]+){2,}' | grep -vxF -e "$version" -e "$version.0" | sort -u |
  tr '\n' ' ') || true
[[ -z $others ]] || fail "its readme names another version: $others"
[[ $readme != *@*@* ]] || fail "its readme holds an unfilled $(grep -oE '@[A-Za-z_]+@' <<<"$readme" | head -n 1)"
exit $status
