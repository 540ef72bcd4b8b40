#!/usr/bin/env bash
# Lists the functions of the plugin's own code in the shipped DLL that nothing in the DLL refers
# to, one name a line: code that no export, call, jump, virtual table or stored address reaches,
# such as a helper only the tests call. The functions come from the PDB beside the DLL (the
# run-times' code has no entry of its own there); a reference is a direct call or jump from
# outside the function, an address the loader relocates, an export or the entry point.
# Usage: unreferenced-functions.sh PATH/TO/Velkarn.dll
set -euo pipefail
[[ $# -eq 1 && -f $1 && -f ${1%.dll}.pdb ]] || {
  echo "usage: unreferenced-functions.sh PATH/TO/Velkarn.dll (with Velkarn.pdb beside it)" >&2
  exit 2
}
dll=$1
pdb=${dll%.dll}.pdb
HEX='function hex(s,   i, v) { v = 0; s = tolower(s); sub(/^0x/, "", s); sub(/:$/, "", s); for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

base=$(llvm-readobj-14 --file-headers "$dll" | awk '$1 == "ImageBase:" { print $2 }')

# "start end name", as offsets from the image base, of each function the PDB describes.
bases=$(llvm-pdbutil-14 dump -section-headers "$pdb" |
  awk '$2 == "virtual" && $3 == "address" { printf "%s ", $1 }')
llvm-pdbutil-14 dump -symbols "$pdb" | awk -v bases="$bases" "$HEX"'
  BEGIN { n = split(bases, b, " "); for (i = 1; i <= n; i++) base[i] = hex(b[i]) }
  /\| S_[GL]PROC32 / { match($0, /`.*`/); name = substr($0, RSTART + 1, RLENGTH - 2); open = 1; next }
  open && /code size = / {
    match($0, /addr = [0-9]+:[0-9]+/)
    split(substr($0, RSTART + 7, RLENGTH - 7), p, ":")
    match($0, /code size = [0-9]+/)
    start = base[p[1] + 0] + p[2]
    gsub(/ /, "_", name)
    printf "%.0f %.0f %s\n", start, start + substr($0, RSTART + 12, RLENGTH - 12), name
    open = 0
  }' >"$work/functions"

# "from to" for each direct call or jump, and "- to" for the other references.
llvm-objdump-14 -d --no-show-raw-insn "$dll" | awk -v base="$base" "$HEX"'
  BEGIN { b = hex(base) }
  $2 ~ /^(call|j)/ && $3 ~ /^0x[0-9a-f]+$/ { printf "%.0f %.0f\n", hex($1) - b, hex($3) - b }' >"$work/references"
llvm-readobj-14 --coff-exports "$dll" | awk "$HEX"'$1 == "RVA:" { printf "- %.0f\n", hex($2) }' >>"$work/references"
llvm-readobj-14 --file-headers "$dll" |
  awk "$HEX"'$1 == "AddressOfEntryPoint:" { printf "- %.0f\n", hex($2) }' >>"$work/references"
# The word at each relocated address: the sections place the address in the file. The unwind
# tables name every function they describe, and refer to none for the code.
llvm-readobj-14 --sections "$dll" | awk "$HEX"'
  $1 == "Name:" { unwind = $2 ~ /^\.(eh_fram|gcc_exc)/ }
  unwind { next }
  $1 == "VirtualAddress:" { va = hex($2) }
  $1 == "RawDataSize:" { size = $2 }
  $1 == "PointerToRawData:" { printf "%.0f %.0f %.0f\n", va, size, hex($2) }' >"$work/sections"
llvm-readobj-14 --coff-basereloc "$dll" | awk "$HEX"'$1 == "Address:" { printf "%.0f\n", hex($2) }' >"$work/relocated"
od -An -v -tu1 "$dll" >"$work/bytes"
awk -v base="$base" "$HEX"'
  BEGIN { b = hex(base); n = 0; s = 0 }
  FILENAME ~ /bytes$/ { for (i = 1; i <= NF; i++) byte[n++] = $i; next }
  FILENAME ~ /sections$/ { va[s] = $1 + 0; size[s] = $2 + 0; raw[s] = $3 + 0; s++; next }
  {
    for (i = 0; i < s; i++) {
      if ($1 + 0 < va[i] || $1 >= va[i] + size[i]) continue
      at = $1 - va[i] + raw[i]
      word = byte[at] + 256 * (byte[at + 1] + 256 * (byte[at + 2] + 256 * byte[at + 3]))
      printf "- %.0f\n", word - b
    }
  }' "$work/bytes" "$work/sections" "$work/relocated" >>"$work/references"

awk 'FILENAME ~ /functions$/ { start[NR] = $1 + 0; end[NR] = $2 + 0; name[NR] = $3; at[$1] = NR; next }
  ($2 in at) {
    f = at[$2]
    if ($1 == "-" || $1 + 0 < start[f] || $1 + 0 >= end[f]) reached[f] = 1
  }
  END { for (f in name) if (!(f in reached)) print name[f] }' "$work/functions" "$work/references" |
  sort
