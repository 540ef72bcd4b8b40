#!/usr/bin/env bash
# tools/test.sh with a test pattern: one that matches runs those tests alone, one that matches
# nothing is refused with exit status 2 and says so, rather than reporting a failed run. Runs a
# copy of the script over a tree of one stage and one test, with stand-ins for installing and
# building. Usage: check-test-patterns.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED $*"
  failed=1
}

mkdir -p "$work/tools" "$work/build/native"
cp "$root/tools/test.sh" "$work/tools/"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/setup.sh"
cp "$work/tools/setup.sh" "$work/tools/build.sh"
chmod +x "$work/tools/"*.sh
echo 'add_test(one-test "true")' >"$work/build/native/CTestTestfile.cmake"

rc=0
out=$("$work/tools/test.sh" --stage native -R '^one-test$' 2>&1) || rc=$?
[[ $rc -eq 0 && $out == *"verdict: 1 passed, 0 failed"* ]] ||
  fail "a pattern that matches: exit $rc: $out"

for pattern in '^no-such-test$' 'one-test-'; do
  rc=0
  out=$("$work/tools/test.sh" --stage native -R "$pattern" 2>&1) || rc=$?
  [[ $rc -eq 2 ]] || fail "${pattern@Q} matches nothing: exit $rc, not 2: $out"
  [[ $out == *"matches ${pattern@Q}"* && $out != *"failed: none"* && $out != *verdict* ]] ||
    fail "${pattern@Q} matches nothing: not said as a refusal: $out"
done
[[ $failed -eq 0 ]] && echo "test patterns: a match runs, no match is refused"
exit "$failed"
