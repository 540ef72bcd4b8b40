#!/usr/bin/env bash
# Checks the lock protocol's code in the shipped DLL: each of the lock and unlock operations, and
# each of the whole-protocol paths they hand the uncommon cases to, holds one locked
# compare-exchange and no other locked instruction or fence, so a pass that does not cross between
# 1 and 2 costs one exchange, and the busy state ends with a plain store.
# Usage: check-lock-code.sh PATH/TO/Velkarn.dll
set -euo pipefail
code=$(i686-w64-mingw32-objdump -d --no-show-raw-insn "$1")
status=0
for fn in __Z16LockScriptObjectP12ScriptObject __Z18UnlockScriptObjectP12ScriptObject \
  __ZN12_GLOBAL__N_116LockFromAnyCountEP12ScriptObject \
  __ZN12_GLOBAL__N_118UnlockFromAnyCountEP12ScriptObject; do
  body=$(awk -v fn="<$fn>:" '$2 == fn { on = 1; next } on && /^[0-9a-f]+ </ { exit } on' <<<"$code")
  if [[ -z $body ]]; then
    echo "check-lock-code: $fn not found" >&2
    status=1
    continue
  fi
  exchanges=$(grep -c "lock cmpxchg" <<<"$body" || true)
  # `xchg %ax,%ax` is the assembler's two-byte padding, no exchange with memory.
  locked=$(grep -v "xchg   %ax,%ax" <<<"$body" | grep -cE "\block\b|mfence|xchg " || true)
  if [[ $exchanges != 1 || $locked != 1 ]]; then
    echo "check-lock-code: $fn has $exchanges compare-exchanges and $locked locked or fencing instructions" >&2
    status=1
  fi
done
exit $status
