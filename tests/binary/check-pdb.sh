#!/usr/bin/env bash
# Checks the shipped DLL and its PDB as a crash logger or debugger reads them: the DLL's debug
# directory names the PDB by file name alone, with the PDB's own GUID and age; the PDB holds the
# plugin's functions, their source lines and its types, and no function of its own that nothing
# in the DLL reaches (a helper of the tests); the DLL carries no DWARF and no symbol table;
# neither file holds a path of the tree or the folder it was built in.
# Usage: check-pdb.sh PATH/TO/Velkarn.dll PATH/TO/Velkarn.pdb SOURCE_DIR BUILD_DIR
set -euo pipefail
dll=$1 pdb=$2 source_dir=$3 build_dir=$4
status=0
fail() {
  echo "check-pdb: $*" >&2
  status=1
}

directory=$(llvm-readobj-14 --coff-debug-directory "$dll")
name=$(awk '$1 == "PDBFileName:" { print $2 }' <<<"$directory")
[[ $name == Velkarn.pdb ]] || fail "the debug directory names the PDB '$name', not Velkarn.pdb"
# The GUID as the DLL stores it (bytes) and as the PDB shows it (a registry-format GUID).
g=()
read -r -a g < <(sed -n 's/.*PDBGUID: (\(.*\))/\1/p' <<<"$directory") || true
age=$(awk '$1 == "PDBAge:" { print $2 }' <<<"$directory")
summary=$(llvm-pdbutil-14 dump -summary "$pdb")
if [[ ${#g[@]} -ne 16 ]]; then
  fail "the debug directory holds no PDB GUID"
else
  guid="{${g[3]}${g[2]}${g[1]}${g[0]}-${g[5]}${g[4]}-${g[7]}${g[6]}-${g[8]}${g[9]}-${g[*]:10}}"
  guid=${guid// /}
  grep -qF "GUID: $guid" <<<"$summary" || fail "the DLL asks for the PDB $guid, the PDB is another"
  grep -qE "^ *Age: $age$" <<<"$summary" || fail "the DLL asks for age $age, the PDB is another"
fi

sections=$(llvm-readobj-14 --sections "$dll" | awk '$1 == "Name:" { print $2 }')
grep -q '^\.debug_' <<<"$sections" && fail "the DLL carries DWARF: $(grep '^\.debug_' <<<"$sections" | tr '\n' ' ')"
llvm-readobj-14 --file-headers "$dll" | grep -qE "PointerToSymbolTable: 0x0$" ||
  fail "the DLL carries a symbol table"

# The plugin's own code, described: functions, lines of its source files, its types.
symbols=$(llvm-pdbutil-14 dump -symbols "$pdb")
for fn in SKSEPlugin_Query SKSEPlugin_Load CombatEventHandler::HandleEvent \
  MagicEffectApplyEventHandler::HandleEvent BindScriptObject LockScriptObject; do
  grep -qE "S_[GL]PROC32 .*\`$fn\`" <<<"$symbols" || fail "the PDB has no function $fn"
done
lines=$(llvm-pdbutil-14 dump -l "$pdb")
for file in 'events\CombatEventHandler.cpp' 'plugin\EntryPoints.cpp' 'script\ScriptObjectLock.cpp'; do
  grep -qF "$file (" <<<"$lines" || fail "the PDB has no lines of $file"
done
types=$(llvm-pdbutil-14 dump -types "$pdb")
for type in CombatEventHandler TESCombatEvent ScriptObject PluginDescriptor; do
  grep -qE "LF_(STRUCTURE|CLASS) .*\`$type\`" <<<"$types" || fail "the PDB has no type $type"
done

# The DLL holds the product only: each of its own functions is reached from the rest of it.
unreferenced=$("$(dirname "$0")/unreferenced-functions.sh" "$dll") ||
  fail "the DLL's functions could not be listed"
[[ -z $unreferenced ]] || fail "nothing in the DLL reaches $(tr '\n' ' ' <<<"$unreferenced")"

for file in "$dll" "$pdb"; do
  for dir in "$source_dir" "$build_dir"; do
    grep -qF "$dir" "$file" && fail "$(basename "$file") holds the path $dir"
  done
done
exit $status
