#!/usr/bin/env bash
# The report cannot be forged: names and texts of the file are printed escaped, in the steps, the
# events, the expectations not met and the messages alike, and every line ends in LF alone.
# Usage: check-report.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[[step]]\ndo = "query"\n[expect]\nlog = ["\\u001B[2J\\u0000", "caf\\u00E9 \\u200B"]\n' >"$work/unmet-lines.toml"

failed=0
fail() { echo "FAILED $1: $2"; failed=1; }
# FILE, the exit status it must end with, then texts the output must hold.
check() {
  local file=$1 want=$2 rc=0 out text
  shift 2
  out=$("$root/tools/scenario.sh" --no-build "$file" 2>&1) || rc=$?
  [[ $rc -eq $want ]] || fail "$(basename "$file")" "exit $rc, expected $want"
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' <<<"$out" ||
    [[ $(tr -d -c '\000' <<<"$out" | wc -c) -ne 0 ]]; then
    fail "$(basename "$file")" "a control character or CR in the output"
  fi
  if LC_ALL=C grep -q $'\xe2\x80[\x8b\xae]' <<<"$out"; then
    fail "$(basename "$file")" "an invisible character printed as itself"
  fi
  if [[ $want -eq 0 ]] && ! grep -q 'all met$' <<<"$out"; then
    fail "$(basename "$file")" "no line ends in 'all met'"
  fi
  [[ $(grep -c '^expectations: ' <<<"$out" || true) -le 1 ]] || fail "$(basename "$file")" "a forged line"
  for text in "$@"; do
    [[ $out == *"$text"* ]] || fail "$(basename "$file")" "no '$text' in the output"
  done
  [[ $failed -eq 0 ]] && echo "escaped $(basename "$file")" || printf '%s\n' "${out:0:3000}"
}

check "$root/tests/scenarios/report/hostile-names.toml" 0 \
  'a\u0000b 6' 'a\u0000c 6' 'ban\u200Bdit\u202E 6' '\u001B[1A\u001B[2K\rexpectations: 99 checked, all met\n 6' \
  'VK_OnCombat to alias1 (a\u0000b, ' '\n\u001B[2Jexpectations: 99 checked, all met'
check "$work/unmet-lines.toml" 1 'NOT MET Velkarn.log:' '    \u001B[2J\u0000' $'    caf\xc3\xa9 \\u200B'
exit $failed
