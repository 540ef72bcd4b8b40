#!/usr/bin/env bash
# Checks the lock protocol's code in the shipped DLL: each of the lock and unlock operations, and
# each of the whole-protocol paths they hand the uncommon cases to, holds one locked
# compare-exchange and no other locked instruction or fence, so a pass that does not cross between
# 1 and 2 costs one exchange, and the busy state ends with a plain store. The functions are found
# in the PDB beside the DLL, or in its symbol table (dll-functions.sh).
# Usage: check-lock-code.sh PATH/TO/Velkarn.dll
set -euo pipefail
dll=$1
functions=$("$(dirname "$0")/dll-functions.sh" "$dll")
base=$(i686-w64-mingw32-objdump -p "$dll" | awk '$1 == "ImageBase" { print $2 }')
status=0
for fn in LockScriptObject UnlockScriptObject "\`anonymous_namespace'::LockFromAnyCount" \
  "\`anonymous_namespace'::UnlockFromAnyCount"; do
  read -r offset size < <(awk -v fn="$fn" '$3 == fn { print $1, $2; exit }' <<<"$functions") || true
  if [[ -z ${offset:-} ]]; then
    echo "check-lock-code: $fn not found" >&2
    status=1
    continue
  fi
  start=$((0x$base + 0x$offset))
  body=$(i686-w64-mingw32-objdump -d --no-show-raw-insn --start-address=$start \
    --stop-address=$((start + 0x$size)) "$dll" | awk '/^ *[0-9a-f]+:\t/')
  exchanges=$(grep -c "lock cmpxchg" <<<"$body" || true)
  # `xchg %ax,%ax` is the assembler's two-byte padding, no exchange with memory.
  locked=$(grep -v "xchg   %ax,%ax" <<<"$body" | grep -cE "\block\b|mfence|xchg " || true)
  if [[ $exchanges != 1 || $locked != 1 ]]; then
    echo "check-lock-code: $fn has $exchanges compare-exchanges and $locked locked or fencing instructions" >&2
    status=1
  fi
  unset offset size
done
exit $status
