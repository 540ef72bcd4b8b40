#!/usr/bin/env bash
# Checks the release archive as a mod manager installs it: the DLL where the script extender looks
# for plugins, its PDB beside it where crash loggers look, the players' readme, the sample alias
# script and the build record, nothing else; the archive, the readme and the record named by the
# version, the record free of anything that differs between two builds of the same source, and
# the archive's copies the same bytes as the files built.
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
expected="SKSE/Plugins/Velkarn.dll SKSE/Plugins/Velkarn.pdb Velkarn-readme.txt VelkarnSampleAlias.psc Velkarn-build.txt "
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

# The record: one line for the source and for each tool, and nothing of the machine or the moment
# (tests/binary/check-reproducible.sh holds its versions against the tools).
record=$(unzip -p "$zip" Velkarn-build.txt)
[[ $(head -n 1 <<<"$record") == "Velkarn $version: "* ]] ||
  fail "its build record begins '$(head -n 1 <<<"$record")', not with Velkarn $version"
for item in source compiler linker "mingw-w64 headers and run-time" "gcc static library" \
  "resource compiler" objcopy cmake zip; do
  [[ $(grep -c "^$item: ." <<<"$record") == 1 ]] || fail "its build record has no one line '$item: ...'"
done
[[ $(wc -l <<<"$record") == 10 ]] || fail "its build record has $(wc -l <<<"$record") lines, not 10"
months="Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|Mon|Tue|Wed|Thu|Fri|Sat|Sun"
moment="[0-9]{4}-[0-9]{2}-[0-9]{2}|[0-9]{1,2}:[0-9]{2}:[0-9]{2}|\\<(19|20)[0-9]{2}\\>|\\<($months)[a-z]*\\>"
if grep -nE '[/\\]' <<<"$record"; then fail "its build record names a path"; fi
if grep -nE "$moment" <<<"$record"; then fail "its build record names a date or time"; fi
if grep -nwF -e "$(hostname)" -e "$(hostname -f 2>/dev/null || hostname)" <<<"$record"; then
  fail "its build record names this machine"
fi
exit $status
