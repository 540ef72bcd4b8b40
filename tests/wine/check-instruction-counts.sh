#!/usr/bin/env bash
# Counts the shipped DLL's instructions per combat event and compares each row with the figure
# recorded for it: a row above its figure fails, naming the row; a row below it fails too,
# asking for the figures to be updated, so that they stay those of the shipped code.
# Usage: check-instruction-counts.sh FIGURES (run in the win build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
figures=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The counter tells the lock's steps by the DLL's functions, which it reads from the PDB.
"$root/tests/binary/dll-functions.sh" Velkarn.dll | awk '{ print $1, $3 }' >"$work/symbols"
"$root/tools/wine.sh" CountGame.exe --symbols "$work/symbols" >"$work/counted" 2>&1 </dev/null || {
  cat "$work/counted"
  echo "instruction-count: the counter failed" >&2
  exit 1
}
cat "$work/counted"

# "| row | figure |" lines, the table's head and rule left out, as "row<TAB>figure".
rows() { tr -d '\r' <"$1" | sed -n 's/^| \(.*\) | \([0-9][0-9.-]*\) |$/\1\t\2/p'; }
rows "$figures" >"$work/recorded"
rows "$work/counted" >"$work/measured"
[[ -s $work/measured ]] || { echo "instruction-count: the counter printed no row" >&2; exit 1; }

# A figure is a number, a decimal per unit, or a range low-high of the runs; each end compares.
awk -F '\t' -v figures="$figures" '
  NR == FNR { recorded[$1] = $2; order[++n] = $1; next }
  {
    seen[$1] = 1
    if (!($1 in recorded)) { print "row \"" $1 "\" (" $2 ") has no figure in " figures; bad = 1; next }
    split(recorded[$1], r, "-"); if (!(2 in r)) r[2] = r[1]
    split($2, m, "-"); if (!(2 in m)) m[2] = m[1]
    if (m[1] + 0 > r[1] + 0 || m[2] + 0 > r[2] + 0) {
      print "row \"" $1 "\" rose: " $2 " instructions, recorded " recorded[$1]; bad = 1
    } else if (m[1] + 0 < r[1] + 0 || m[2] + 0 < r[2] + 0) {
      print "row \"" $1 "\" fell: " $2 " instructions, recorded " recorded[$1] ": update " figures
      bad = 1
    }
  }
  END {
    for (i = 1; i <= n; i++) if (!(order[i] in seen)) { print "row \"" order[i] "\" was not counted"; bad = 1 }
    exit bad
  }' "$work/recorded" "$work/measured" >&2 || {
  echo "instruction-count: the counts differ from $figures" >&2
  exit 1
}
echo "instruction-count: every row as recorded in $figures"
