#!/usr/bin/env bash
# Checks the shipped DLL as the script extender will see it: a 32-bit PE whose export table is
# named Velkarn.dll and holds exactly the two entry points under plain names, importing only
# from system DLLs, whose header asks for no newer Windows than XP (5.1), which the game runs on,
# with no TLS directory and no C++ run-time the plugin does not use, and whose table of the
# runtime's addresses is read-only data that no code of the DLL fills.
# Usage: check-dll.sh PATH/TO/Velkarn.dll (the PDB beside it is read when there is one)
set -euo pipefail
dll=$1
dump=$(i686-w64-mingw32-objdump -p "$dll")
status=0
fail() {
  echo "check-dll: $*" >&2
  status=1
}

grep -q "file format pei-i386" <<<"$dump" || fail "not a PE i386 image"

name=$(awk '/^Name[ \t]/ && seen { print $3; exit } /There is an export table/ { seen = 1 }' <<<"$dump")
[[ $name == "Velkarn.dll" ]] || fail "export table name is '$name', not Velkarn.dll"

exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && NF == 0 { exit }
  on { print $NF }' <<<"$dump" | sort | tr '\n' ' ')
[[ $exports == "SKSEPlugin_Load SKSEPlugin_Query " ]] || fail "exports are '$exports'"

while read -r dllName; do
  case "${dllName,,}" in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
    *) fail "imports from $dllName, which is not a system DLL" ;;
  esac
done < <(awk '/DLL Name:/ { print $3 }' <<<"$dump")

# An XP loader refuses an image whose subsystem or OS version is above its own.
for field in Subsystem:subsystem OSystem:OS; do
  major=$(awk -v f="Major${field%:*}Version" '$1 == f { print $2 }' <<<"$dump")
  minor=$(awk -v f="Minor${field%:*}Version" '$1 == f { print $2 }' <<<"$dump")
  if [[ ! $major =~ ^[0-9]+$ || ! $minor =~ ^[0-9]+$ ]]; then
    fail "no ${field#*:} version in the header"
  elif ((major > 5 || (major == 5 && minor > 1))); then
    fail "the header asks for ${field#*:} version $major.$minor: Windows XP (5.1) refuses it"
  fi
done

pdb=${dll%.dll}.pdb

# The table of the runtime's addresses is constant: the loader relocates it with the image, and
# nothing runs to fill it before the script extender's first call.
if [[ -f $pdb ]]; then
  # Each dump is read whole before awk stops early: a dumper still writing would fail on the
  # closed pipe, and the pipeline with it.
  globals=$(llvm-pdbutil-14 dump -globals "$pdb")
  number=$(awk '/S_GDATA32 .*`gRuntime`/ { getline; match($0, /addr = [0-9]+/); print substr($0, RSTART + 7, RLENGTH - 7) + 0; exit }' <<<"$globals")
  headers=$(llvm-pdbutil-14 dump -section-headers "$pdb")
  section=$(awk -v n="#${number:-none}" '$1 == "SECTION" && $3 == n { getline; print $1; exit }' <<<"$headers")
else
  section=$(i686-w64-mingw32-nm "$dll" | awk '$3 == "_gRuntime" { print ($2 ~ /^[Rr]$/ ? ".rdata" : "type " $2); exit }')
fi
[[ $section == .rdata ]] || fail "the runtime table gRuntime is not read-only data (${section:-not found})"

# Only the run-time the plugin uses: none of the C++ run-time's exception machinery, type
# information, guarded statics or emulated thread-local data, from the PDB beside the DLL (the
# shipped build, stripped) or the DLL's own symbols (the gcc build).
if [[ -f $pdb ]]; then
  names=$(llvm-pdbutil-14 dump -publics "$pdb" | sed -n 's/^.*S_PUB32 .*`\(.*\)`.*$/\1/p')
else
  names=$(i686-w64-mingw32-nm "$dll" | awk '{ print $NF }')
fi
[[ -n $names ]] || fail "no symbols to check the run-time by"
runtime=$(grep -E '__cxa_|_Unwind_|__gxx_personality|_ZTI|_ZTS|__emutls|__mingw_TLScallback|_tls_used' \
  <<<"$names" | sort -u | head -4 | tr '\n' ' ' || true)
[[ -z $runtime ]] || fail "holds run-time code or data the plugin does not use: ${runtime}..."

# A DLL loaded at run time gets no implicit thread-local data on XP; every thread the game starts
# or ends would run a TLS callback.
tls=$(awk '$1 == "Entry" && $2 == "9" { print $3 $4 }' <<<"$dump")
[[ $tls == 0000000000000000 ]] || fail "has a TLS directory (thread-local data or a TLS callback)"

exit $status
