#!/usr/bin/env bash
# Lists the functions of a DLL as "offset size name", offset from the image base and size in hex,
# sorted by offset. The functions come from the PDB beside the DLL when there is one (the clang
# build, which ships stripped), else from the DLL's own symbol table (the gcc build). Names are
# qualified, without parameters, with "_" for spaces, as LockScriptObject or
# `anonymous_namespace'::LockFromAnyCount. Usage: dll-functions.sh PATH/TO/Velkarn.dll
set -euo pipefail
dll=$1
pdb=${dll%.dll}.pdb
HEX='function hex(s,   i, v) { v = 0; s = tolower(s); for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }'

functions() {
  if [[ -f $pdb ]]; then
    local bases
    bases=$(llvm-pdbutil-14 dump -section-headers "$pdb" |
      awk '$2 == "virtual" && $3 == "address" { printf "%s ", $1 }')
    # A function of the plugin's own code has its size; a public symbol of the run-times, none.
    llvm-pdbutil-14 dump -symbols -publics "$pdb" | awk -v bases="$bases" "$HEX"'
      BEGIN { n = split(bases, b, " "); for (i = 1; i <= n; i++) base[i] = hex(b[i]) }
      function at(line,   p) {
        match(line, /addr = [0-9]+:[0-9]+/)
        split(substr(line, RSTART + 7, RLENGTH - 7), p, ":")
        return base[p[1] + 0] + p[2]
      }
      /\| S_[GL]PROC32 / { match($0, /`.*`/); name = substr($0, RSTART + 1, RLENGTH - 2); kind = "proc"; next }
      /\| S_PUB32 / { match($0, /`.*`/); name = substr($0, RSTART + 1, RLENGTH - 2); kind = "pub"; next }
      kind == "proc" && /code size = / {
        match($0, /code size = [0-9]+/)
        size = substr($0, RSTART + 12, RLENGTH - 12) + 0
        gsub(/ /, "_", name); printf "%08x %x %s\n", at($0), size, name
        kind = ""
      }
      kind == "pub" && /flags = function/ { gsub(/ /, "_", name); printf "%08x 0 %s\n", at($0), name; kind = "" }
      /^ *[0-9]+ \| S_/ { kind = "" }'
  else
    local base
    base=$(i686-w64-mingw32-objdump -p "$dll" | awk '$1 == "ImageBase" { print $2 }')
    i686-w64-mingw32-nm -n -C --defined-only "$dll" | while read -r address type name; do
      [[ $type == [tT] ]] || continue
      clone=""
      # A fastcall function's name is decorated around its mangled name, which nm leaves as it is.
      [[ $name =~ ^@(_Z.*)@[0-9]+$ ]] && name=$(i686-w64-mingw32-c++filt "_${BASH_REMATCH[1]}")
      [[ $name =~ \[clone\ (\.[a-z0-9.]+)\]$ ]] && clone=${BASH_REMATCH[1]}
      name=${name//"(anonymous namespace)"/"\`anonymous namespace'"}
      [[ $name == .* ]] || name=${name%%(*}$clone
      printf '%08x 0 %s\n' $((0x$address - 0x$base)) "${name// /_}"
    done
  fi
}

# One line an offset: a function with its size rather than a public symbol, a function rather than
# the section symbols, which only mark where the one before ends. A size left open runs to the next
# offset.
functions | sort -k1,1 -k2,2r | awk "$HEX"'
  $1 != last { n++; at[n] = $1; size[n] = $2; name[n] = $3; last = $1; next }
  name[n] ~ /^\./ && $3 !~ /^\./ { name[n] = $3 }
  END {
    for (i = 1; i <= n; i++) {
      if (name[i] ~ /^\./) continue
      s = hex(size[i])
      if (s == 0 && i < n) s = hex(at[i + 1]) - hex(at[i])
      printf "%x %x %s\n", hex(at[i]), s, name[i]
    }
  }'
