#!/usr/bin/env bash
# A copy of a built tree (cp -a) builds, tests and runs itself alone. Its build folders, whose
# generated files still name the first tree, are configured anew for the copy; its runs use the
# copy's own prefix, with the user folders pointed at the copy's home, and a documents folder
# of their own inside that prefix, removed when they end. The copy here is the tree's sources
# with the generated files of this build folder and a prefix of the files the runs look at, run
# by a stand-in for wine: a whole build and prefix would take minutes and gigabytes.
# Usage: check-tree-copy.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/copy
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# Nothing in this tree's prefix names the tree but the user-folder links that each run points
# at its own home.
prefix=$root/build/wine/prefix
if [[ -d $prefix ]]; then
  named=$(grep -lF "$root" "$prefix"/*.reg || true)
  named+=$(find "$prefix" -path "$prefix/drive_c/users" -prune -o -lname "$root*" -print)
  [[ -z $named ]] || fail "the prefix names $root in: $named"
fi

mkdir -p "$copy/build/win"
tar --exclude=./build --exclude=./.git -C "$root" -cf - . | tar -C "$copy" -xf -
cp -a "$root"/build/win/{CMakeCache.txt,build.ninja,CTestTestfile.cmake} "$copy/build/win/"

out=$("$copy/tools/build.sh" --configure-only win 2>&1) || fail "the copy's tools/build.sh failed: $out"
[[ $out == *"build/win was configured for '$root'; configuring it anew"* ]] ||
  fail "no word of configuring anew: $out"
for file in CMakeCache.txt build.ninja CTestTestfile.cmake; do
  [[ -f $copy/build/win/$file ]] || { fail "no build/win/$file in the copy"; continue; }
  if grep -qF "$root/" "$copy/build/win/$file"; then
    fail "the copy's build/win/$file names the first tree: $(grep -m1 -F "$root/" "$copy/build/win/$file")"
  fi
done
grep -qF "$copy/tools/wine.sh" "$copy/build/win/CTestTestfile.cmake" ||
  fail "the copy's tests do not run its own tools/wine.sh"
rc=0
out=$("$copy/tools/build.sh" --configure-only win 2>&1) || rc=$?
[[ $rc -eq 0 && -z $out ]] || fail "the copy's second tools/build.sh: exit $rc: $out"

# The copy's prefix as the first tree left it: set up, its user folders leading into that tree.
copied=$copy/build/wine/prefix
mkdir -p "$copied/drive_c/users/someone/AppData/Roaming/Templates"
for file in system.reg user.reg; do
  echo '"Personal"=str(2):"%VELKARN_DOCUMENTS%"' >"$copied/$file"
done
for link in Documents Desktop AppData/Roaming/Templates/Folder; do
  ln -s "$root/build/wine/home" "$copied/drive_c/users/someone/$link"
done
mkdir "$work/bin"
cat >"$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
documents=$WINEPREFIX/drive_c/${VELKARN_DOCUMENTS#C:\\}
echo "prefix $WINEPREFIX"
echo "home $HOME"
[[ -d ${documents//\\//} ]] && echo "documents ${documents//\\//}"
WINE
chmod +x "$work/bin/wine"
out=$(cd "$work" && PATH=$work/bin:$PATH "$copy/tools/wine.sh" Program.exe)
[[ $out == *"prefix $copied"* ]] || fail "the copy's runs do not use its prefix: $out"
[[ $out == *"home $copy/build/wine/home"* ]] || fail "the copy's runs do not use its home: $out"
[[ $out == *"documents $copied/drive_c/runs/"* ]] ||
  fail "the copy's runs have no documents folder of their own in its prefix: $out"
[[ -z $(ls -A "$copied/drive_c/runs") ]] || fail "the run left its documents folder behind"
while IFS= read -r -d '' link; do
  [[ $(readlink "$link") == "$copy/build/wine/home" ]] ||
    fail "${link#"$copy/"} -> $(readlink "$link")"
done < <(find "$copied/drive_c/users" -type l -print0)

[[ $failed -ne 0 ]] || echo "the copy configured anew and ran in its own prefix"
exit $failed
