#!/usr/bin/env bash
# Runs the test suite by stages, at the same time, saying where each is, and ends with one verdict
# over all stages.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: tools/test.sh [--stage NAME]... [-R PATTERN] [--no-build] [-j N] [--list]
Runs every test by stages, the stages at the same time; each builds its trees first
(tools/build.sh), then runs its tests:
  native  build native, then the native tests under the address and undefined-behaviour
          sanitizers, the scenario reader's tests and the allocation count
  wine    build shipped and win, then the shipped DLL and the fake game under wine: the
          in-process tests under wine, the scenario files, the binary and package checks, the
          instruction count
  race    build race, then the native tests under valgrind's helgrind and DRD
The builds share the cores: race's comes first, then wine's, and native's takes what they leave,
so that the longest tests start first. Each stage prints a line when it starts and its result
and time when it ends, and something at least every 12 seconds while it runs (the tests still
running, by name); a stage's test lines come in one piece when its tests end. The last lines
are the verdict over all stages:
  verdict: N passed, N failed
  failed: the names of the failed tests (and of a build that failed), or none
  time: the total time
  --stage NAME      run this stage only (may be given more than once)
  -R, --tests PATTERN  run only the tests whose names match PATTERN (a ctest regular
                    expression), in every stage chosen
  --no-build        run the tests of the trees as they are built
  -j N              build N targets at once in each tree (tools/build.sh -j; default VK_JOBS,
                    else half the cores, since the trees build at the same time)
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
# The stages run at the same time. Their builds take the cores in the order their tests are long,
# so that the longest tests start first: race (DRD's lock stress), then wine, then native, whose
# build fills the cores the others leave idle.
declare -A stage_nice=([race]=0 [wine]=6 [native]=12)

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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ends a stage whole, its builds and tests with it, when the run is stopped.
stop_tree() {
  local child
  for child in $(pgrep -P "$1"); do stop_tree "$child"; done
  kill "$1" 2>/dev/null
}
lanes=()
trap 'for lane in "${lanes[@]}"; do stop_tree "$lane"; done; exit 130' INT
trap 'for lane in "${lanes[@]}"; do stop_tree "$lane"; done; exit 143' TERM

# Prints its standard input as one piece: the stages run at the same time, and no stage's lines
# cut into another's.
say() {
  {
    flock 9
    cat
  } 9>>"$work/output.lock"
}

# Copies the output of a command, with a line at least every 12 seconds while it is silent.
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
  say <<<"== $1 ..."
}
finish() {
  say <<<"== $1: $2 ($((SECONDS - stage_start)) s)"
}

if ! { begin "setup"; "$root/tools/setup.sh" 2>&1 | watch "setup"; }; then
  finish "setup" "FAILED"
  echo "verdict: 0 passed, 1 failed"
  echo "failed: setup (tools/setup.sh)"
  echo "time: $((SECONDS - started)) s"
  exit 1
fi
finish "setup" "done"

# A build's progress lines as they come; anything else it prints (a compiler's or linker's
# message) in one piece when it ends.
relay() {
  local line rest=$work/$1.build
  : >"$rest"
  while IFS= read -r line; do
    if [[ $line == "  build "* ]]; then
      say <<<"$line"
    else
      printf '%s\n' "$line" >>"$rest"
    fi
  done
  [[ ! -s $rest ]] || say <"$rest"
}

# Every 12 seconds while ctest runs: how many tests have ended, and the names of those running.
tests_progress() {
  local title=$1 out=$2 pid=$3 waited line ended running
  declare -A started=()
  while kill -0 "$pid" 2>/dev/null; do
    for ((waited = 0; waited < 48; waited++)); do
      sleep 0.25
      kill -0 "$pid" 2>/dev/null || return 0
    done
    started=()
    ended=0
    while IFS= read -r line; do
      if [[ $line =~ ^\ *Start\ +[0-9]+:\ +([^ ]+) ]]; then
        started[${BASH_REMATCH[1]}]=1
      elif [[ $line =~ ^\ *[0-9]+/[0-9]+\ +Test\ +#[0-9]+:\ +([^ ]+)\  ]]; then
        unset "started[${BASH_REMATCH[1]}]"
        ended=$((ended + 1))
      fi
    done <"$out"
    running=$(printf '%s\n' "${!started[@]}" | sort | paste -sd, - | sed 's/,/, /g')
    say <<<"  $title: $ended ended, still running ($((SECONDS - stage_start)) s)${running:+: $running}"
  done
}

# One stage: its builds, then its tests. It leaves in $work/STAGE.result the number of tests
# passed, failed and run, and on the next line the names of what failed.
run_stage() {
  local stage=$1 tree=${stage_tree[$1]} build_tree title out ctest_pid ctest_status line
  local stage_passed=0 stage_failed=0 failures=() prefix_pid=""
  result() {
    printf '%s %s %s\n%s\n' "$stage_passed" "$stage_failed" "$((stage_passed + stage_failed))" \
      "${failures[*]}" >"$work/$stage.result"
    [[ -z $prefix_pid ]] || wait "$prefix_pid"
  }
  # The wine prefix is made while the trees build; the first run under wine would wait for it.
  if [[ $stage == wine ]]; then
    "$root/tools/wine.sh" --prefix-only >"$work/prefix.log" 2>&1 &
    prefix_pid=$!
  fi
  if [[ $build == yes ]]; then
    for build_tree in ${stage_builds[$stage]}; do
      begin "build $build_tree"
      # shellcheck disable=SC2086
      if ! nice -n "${stage_nice[$stage]}" "$root/tools/build.sh" "${jobs[@]}" "$build_tree" \
        2>&1 | relay "$build_tree"; then
        finish "build $build_tree" "FAILED"
        stage_failed=1
        failures+=("build-$build_tree")
        result
        return
      fi
      finish "build $build_tree" "done"
    done
  fi
  [[ -n ${stage_ctest[$stage]:-} ]] || { result; return; }
  title=${stage_title[$stage]}
  begin "$title"
  if [[ ! -f build/$tree/CTestTestfile.cmake ]]; then
    finish "$title" "FAILED: build/$tree is not built"
    stage_failed=1
    failures+=("build-$tree")
    result
    return
  fi
  out=$work/$stage.ctest
  # shellcheck disable=SC2086
  ctest --test-dir "build/$tree" --output-on-failure ${stage_ctest[$stage]} \
    ${pattern:+-R "$pattern"} >"$out" 2>&1 </dev/null &
  ctest_pid=$!
  tests_progress "$title" "$out" "$ctest_pid"
  wait "$ctest_pid"
  ctest_status=$?
  say <"$out"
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
  finish "$title" "$stage_passed passed, $stage_failed failed"
  result
}

# The stages run at the same time; their builds share the cores by priority (stage_nice). Each
# build runs VK_JOBS jobs, or -j's, or else half as many as there are cores (at least 2), so that
# three at once stay within the machine's memory.
if [[ ${#jobs[@]} -eq 0 && -z ${VK_JOBS:-} ]]; then
  cores=$(nproc)
  jobs=(-j "$((cores > 3 ? (cores + 1) / 2 : 2))")
fi
for stage in "${chosen[@]}"; do
  run_stage "$stage" </dev/null &
  lanes+=($!)
done
wait "${lanes[@]}"

passed=0
failed=0
failures=()
ran=0
for stage in "${chosen[@]}"; do
  if [[ ! -f $work/$stage.result ]]; then
    failed=$((failed + 1))
    failures+=("$stage-stage(ended-early)")
    continue
  fi
  {
    read -r stage_passed stage_failed stage_ran
    read -r line
  } <"$work/$stage.result"
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  ran=$((ran + stage_ran))
  # shellcheck disable=SC2206
  failures+=($line)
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
