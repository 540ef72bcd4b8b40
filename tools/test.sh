#!/usr/bin/env bash
# Runs the test suite by stages, saying where it is, and ends with one verdict over all stages.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: tools/test.sh [--stage NAME]... [-R PATTERN] [--no-build] [-j N] [--list]
Runs every test, stage by stage; each test stage builds its tree first (tools/build.sh):
  native  build native, then the native tests under the address and undefined-behaviour
          sanitizers, the scenario reader's tests and the allocation count
  wine    build shipped and win, then the shipped DLL and the fake game under wine: the
          in-process tests under wine, the scenario files, the binary and package checks, the
          instruction count
  race    build race, then the native tests under valgrind's helgrind and DRD
Each stage prints a line when it starts and its result and time when it ends, and something
at least every 12 seconds while it runs. The last lines are the verdict over all stages:
  verdict: N passed, N failed
  failed: the names of the failed tests (and of a build that failed), or none
  time: the total time
  --stage NAME      run this stage only (may be given more than once)
  -R, --tests PATTERN  run only the tests whose names match PATTERN (a ctest regular
                    expression), in every stage chosen
  --no-build        run the tests of the trees as they are built
  -j N              build N targets at once (tools/build.sh -j)
  --list            list the stages and their tests, and stop
  -h, --help        this text
Exit status: 0 when every test run passed, 1 when a test or a build failed or no test ran,
2 for a wrong command line or a pattern that no test matches.
EOF
}
refuse() {
  echo "tools/test.sh: $1" >&2
  usage >&2
  exit 2
}

# The stages in the order they run: the trees each builds, the tree of its tests, the title of
# its tests, and the options for ctest. A stage without tests only builds.
stages=(native wine race)
declare -A stage_builds=([native]=native [wine]="shipped win" [race]=race)
declare -A stage_tree=([native]=native [wine]=win [race]=race)
declare -A stage_title=(
  [native]="native tests (sanitizers)"
  [wine]="tests under wine"
  [race]="race detectors (helgrind, DRD)"
)
declare -A stage_ctest=([native]="--parallel 4" [wine]="--parallel 4" [race]="--parallel 4")

chosen=()
pattern=""
build=yes
jobs=()
list=no
while [[ $# -gt 0 ]]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --stage)
      [[ -n ${2:-} && -n ${stage_tree[${2:-}]+x} ]] ||
        refuse "--stage needs one of: ${stages[*]}"
      chosen+=("$2"); shift ;;
    -R | --tests) [[ -n ${2:-} ]] || refuse "$1 needs a pattern"; pattern=$2; shift ;;
    --no-build) build=no ;;
    -j) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || refuse "-j needs a number of jobs"; jobs=(-j "$2"); shift ;;
    --list) list=yes ;;
    *) refuse "unknown option $1" ;;
  esac
  shift
done
[[ ${#chosen[@]} -gt 0 ]] || chosen=("${stages[@]}")
cd "$root"

if [[ $list == yes ]]; then
  for stage in "${stages[@]}"; do
    echo "$stage: build ${stage_builds[$stage]// / and }, ${stage_title[$stage]}"
    if [[ -f build/${stage_tree[$stage]}/CTestTestfile.cmake ]]; then
      ctest --test-dir "build/${stage_tree[$stage]}" -N ${pattern:+-R "$pattern"} |
        sed -n 's/^ *Test *#[0-9]*: /  /p'
    else
      echo "  (not configured yet: the tests show once build/${stage_tree[$stage]} exists)"
    fi
  done
  exit 0
fi

started=$SECONDS
passed=0
failed=0
failures=()
ran=0

# Copies the output of a stage's command, with a line at least every 12 seconds while it is
# silent.
watch() {
  local title=$1 line="" part rc last=$SECONDS
  while true; do
    rc=0
    IFS= read -r -t 2 part || rc=$?
    line+=$part
    if [[ $rc -gt 128 ]]; then
      if [[ $((SECONDS - last)) -ge 12 ]]; then
        echo "  $title: still running ($((SECONDS - stage_start)) s)"
        last=$SECONDS
      fi
      continue
    fi
    [[ $rc -eq 0 || -n $line ]] || break
    echo "$line"
    last=$SECONDS
    line=""
    [[ $rc -eq 0 ]] || break
  done
}

stage_start=0
begin() {
  stage_start=$SECONDS
  echo "== $1 ..."
}
finish() {
  echo "== $1: $2 ($((SECONDS - stage_start)) s)"
}

if ! { begin "setup"; "$root/tools/setup.sh" 2>&1 | watch "setup"; }; then
  finish "setup" "FAILED"
  echo "verdict: 0 passed, 1 failed"
  echo "failed: setup (tools/setup.sh)"
  echo "time: $((SECONDS - started)) s"
  exit 1
fi
finish "setup" "done"

built=()
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for stage in "${chosen[@]}"; do
  tree=${stage_tree[$stage]}
  build_failed=no
  for build_tree in ${stage_builds[$stage]}; do
    [[ $build == yes && ! " ${built[*]} " =~ " $build_tree " ]] || continue
    begin "build $build_tree"
    if ! "$root/tools/build.sh" "${jobs[@]}" "$build_tree" 2>&1 | watch "build $build_tree"; then
      finish "build $build_tree" "FAILED"
      failed=$((failed + 1))
      failures+=("build-$build_tree")
      build_failed=yes
      break
    fi
    finish "build $build_tree" "done"
    built+=("$build_tree")
  done
  [[ $build_failed == no ]] || continue
  [[ -n ${stage_ctest[$stage]:-} ]] || continue
  title=${stage_title[$stage]}
  begin "$title"
  if [[ ! -f build/$tree/CTestTestfile.cmake ]]; then
    finish "$title" "FAILED: build/$tree is not built"
    failed=$((failed + 1))
    failures+=("build-$tree")
    continue
  fi
  # shellcheck disable=SC2086
  ctest --test-dir "build/$tree" --output-on-failure ${stage_ctest[$stage]} \
    ${pattern:+-R "$pattern"} 2>&1 | watch "$title" | tee "$out"
  ctest_status=${PIPESTATUS[0]}
  stage_passed=0
  stage_failed=0
  while IFS= read -r line; do
    [[ $line =~ ^\ *[0-9]+/[0-9]+\ +Test\ +#[0-9]+:\ +([^ ]+)\ [\ .]*(\*\*\*)?([A-Za-z]+) ]] ||
      continue
    if [[ ${BASH_REMATCH[3]} == Passed ]]; then
      stage_passed=$((stage_passed + 1))
    else
      stage_failed=$((stage_failed + 1))
      failures+=("${BASH_REMATCH[1]}")
    fi
  done <"$out"
  # A ctest that fails without a failed test (it could not run, or ended early) fails too.
  if [[ $ctest_status -ne 0 && $stage_failed -eq 0 ]]; then
    stage_failed=1
    failures+=("$stage-ctest(exit-$ctest_status)")
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  ran=$((ran + stage_passed + stage_failed))
  finish "$title" "$stage_passed passed, $stage_failed failed"
done

total=$((SECONDS - started))
if [[ -n $pattern && $ran -eq 0 && $failed -eq 0 ]]; then
  echo "tools/test.sh: no test of the stages run (${chosen[*]}) matches ${pattern@Q}" >&2
  echo "  (tools/test.sh --list shows the tests of each stage)" >&2
  exit 2
fi
echo
echo "verdict: $passed passed, $failed failed"
if [[ $failed -gt 0 ]]; then
  echo "failed: ${failures[*]}"
else
  echo "failed: none"
fi
[[ $ran -gt 0 || $failed -gt 0 ]] || echo "no test ran"
echo "time: $((total / 60)) min $((total % 60)) s"
[[ $failed -eq 0 && $ran -gt 0 ]]
