#!/usr/bin/env bash
# A crash anywhere in the plugin's own code is named alike by the fake game's crash report (the
# Windows debug-help library reading Velkarn.pdb, as crash loggers do) and by the README's way of
# turning a player's Velkarn.dll+0x... into functions and lines (tools/crash-address.py): every
# instruction of every function the plugin's sources define, every frame and line. The README's
# example is what the tool gives for this build. Usage: check-crash-addresses.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dll=$build/Velkarn.dll
pdb=$build/Velkarn.pdb

# The plugin's own functions: the ranges of the line tables of its objects (CMakeFiles\Velkarn.dir).
llvm-pdbutil-14 dump -l "$pdb" |
  awk '/^Mod /{own = ($0 ~ /Velkarn\.dir/)} own && /^  0001:/{split($1, r, "[:,-]"); print r[2], r[3]}' |
  sort -u >"$work/ranges"
text_rva=$(llvm-pdbutil-14 dump --section-headers "$pdb" |
  awk '$1 == ".text" && $2 == "name" {text = 1} text && /virtual address/ {print $1; text = 0}')
image_base=$(llvm-objdump-14 -p "$dll" | awk '$1 == "ImageBase" {print $2}')
[[ -s $work/ranges && -n $text_rva && -n $image_base ]] || { echo "FAILED: no line tables read"; exit 1; }
start=$((0x$image_base + 0x$text_rva))
while read -r from to; do
  llvm-objdump-14 -d --no-show-raw-insn --start-address=$((start + 0x$from)) \
    --stop-address=$((start + 0x$to)) "$dll" | sed -n 's/^ *\([0-9a-f]\{8\}\):.*/\1/p'
done <"$work/ranges" | while read -r address; do printf '0x%x\n' $((0x$address - 0x$image_base)); done |
  sort -u >"$work/offsets"

rc=0
(cd "$build" && "$root/tools/wine.sh" FakeGame.exe --plugin "$dll" --lookup) <"$work/offsets" \
  >"$work/looked-up" 2>"$work/lookup-errors" || rc=$?
tr -d '\r' <"$work/looked-up" | sed 's#Z:/#/#g' >"$work/report"
"$root/tools/crash-address.py" "$dll" <"$work/offsets" >"$work/readme"

failed=0
count=$(wc -l <"$work/offsets")
if [[ $count -lt 100 || $(wc -l <"$work/report") -ne $count ]]; then
  echo "FAILED: $count offsets, $(wc -l <"$work/report") named by the crash report (status $rc)"
  head -c 2000 "$work/lookup-errors"
  failed=1
elif ! diff "$work/report" "$work/readme" >"$work/diff"; then
  echo "FAILED: the crash report and tools/crash-address.py name these offsets otherwise" \
    "($(grep -c '^<' "$work/diff") of $count):"
  head -20 "$work/diff"
  failed=1
fi

# The README's example: its command's offset and the line it shows.
example=$({ grep -h -A2 '^    tools/crash-address.py ' "$root/README.md" "$root"/docs/*.md 2>/dev/null || true; } |
  sed -n 's/^    \(Velkarn\.dll+0x[0-9a-f]* .*\)/\1/p' | sed -n 1p)
offset=${example%% *}
offset=${offset#Velkarn.dll+}
if [[ -z $example ]]; then
  echo "FAILED: no example of tools/crash-address.py with its output in the README"
  failed=1
elif [[ $("$root/tools/crash-address.py" "$dll" "$offset") != "$example" ]]; then
  echo "FAILED: the README's example is stale: for $offset this build gives"
  "$root/tools/crash-address.py" "$dll" "$offset"
  failed=1
fi
[[ $failed -ne 0 ]] || echo "$count offsets of the plugin's code named alike; the README's example holds"
exit $failed
