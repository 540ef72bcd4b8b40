#!/usr/bin/env bash
# tools/test.sh runs its stages at the same time and still gives one verdict over them all: a
# test failing in any stage, or a stage's build failing, fails the run and is named; the other
# stages run their tests all the same; each stage's test lines come in one piece. Runs a copy of
# the script over trees of one or two tests, with stand-ins for installing and building.
# Usage: check-test-stages.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED $*"
  failed=1
}

mkdir -p "$work/tools" "$work/build/native" "$work/build/win" "$work/build/race"
cp "$root/tools/test.sh" "$work/tools/"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/setup.sh"
cp "$work/tools/setup.sh" "$work/tools/wine.sh"
# The build stand-in fails the tree named in FAIL_BUILD.
printf '#!/bin/sh\nfor t; do [ "$t" = "$FAIL_BUILD" ] && { echo "error in $t"; exit 1; }; done\nexit 0\n' \
  >"$work/tools/build.sh"
chmod +x "$work/tools/"*.sh
# The failing test takes longest, so that the other stages end while it runs.
cat >"$work/build/native/CTestTestfile.cmake" <<'CTEST'
add_test(native-one "true")
add_test(native-two "true")
CTEST
echo 'add_test(wine-one "true")' >"$work/build/win/CTestTestfile.cmake"
echo 'add_test(race-slow-failure "sh" "-c" "sleep 1; exit 1")' >"$work/build/race/CTestTestfile.cmake"

rc=0
out=$("$work/tools/test.sh" 2>&1) || rc=$?
[[ $rc -eq 1 ]] || fail "a failing test in one stage: exit $rc, not 1: $out"
[[ $out == *"verdict: 3 passed, 1 failed"* && $out == *"failed: race-slow-failure"* ]] ||
  fail "a failing test in one stage: not in the verdict: $out"
for title in "native tests (sanitizers): 2 passed, 0 failed" "tests under wine: 1 passed, 0 failed" \
  "race detectors (helgrind, DRD): 0 passed, 1 failed"; do
  [[ $out == *"== $title ("* ]] || fail "no result line \"$title\": $out"
done
# Between a stage's "Test project" line and its total, only that stage's tests.
blocks=$(awk '/Test project/ { tree = $3; sub(".*/", "", tree) }
  / Test +#[0-9]+: / && tree != "" { split($4, name, "-"); print tree, name[1] }
  /Total Test time/ { tree = "" }' <<<"$out")
while read -r tree name; do
  [[ ${tree/win/wine} == "$name" ]] || fail "a $name test within $tree's lines: $out"
done <<<"$blocks"
[[ $(grep -c . <<<"$blocks") -eq 4 ]] || fail "not every test line in its stage's piece: $out"

rc=0
out=$(FAIL_BUILD=shipped "$work/tools/test.sh" 2>&1) || rc=$?
[[ $rc -eq 1 && $out == *"verdict: 2 passed, 2 failed"* ]] ||
  fail "a failing build: exit $rc: $out"
[[ $out == *"failed: build-shipped race-slow-failure"* && $out == *"error in shipped"* ]] ||
  fail "a failing build: not named, or its message not shown: $out"
[[ $out != *"tests under wine ..."* ]] || fail "the tests of a stage whose build failed ran: $out"

[[ $failed -eq 0 ]] && echo "test stages: at the same time, one verdict that names every failure"
exit "$failed"
