#!/usr/bin/env bash
# A scenario file of any name opens, through tools/scenario.sh and in the fake game directly,
# and its name is shown as UTF-8; a name that leads nowhere is refused with exit status 2, and
# the script keeps the fake game's exit codes. Pipes, named pipes and standard input are read or
# refused at once. Usage: check-file-names.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scenario=$root/tools/scenario.sh
failed=0
fail() {
  echo "FAILED $*"
  failed=1
}

# A long path: three folders of 200 characters, a name of 120 two-byte characters.
long=$work/$(printf 'a%.0s' {1..200})/$(printf 'b%.0s' {1..200})/$(printf 'c%.0s' {1..200})
mkdir -p "$long"
names=(
  "сценарий.toml" "日本語.toml" "emoji-😀.toml" "café.toml" "with space.toml" "-dash.toml"
  "what?.toml" 'quote".toml' 'back\slash.toml' "star*.toml" "pipe|.toml" "trailing dot."
  "trailing space " $'tab\t.toml' $'line\nend\n' "$(printf 'not-utf8-\xe9.toml')"
  "${long#"$work/"}/$(printf 'é%.0s' {1..120}).toml"
)
# Shown as they are: those with control characters or bytes that are not UTF-8 are shown
# otherwise, and are checked only to run.
shown() { [[ $1 != *[[:cntrl:]]* ]] && iconv -f UTF-8 -t UTF-8 <<<"$1" >/dev/null 2>&1; }

# All at once: each run has a documents folder of its own.
for i in "${!names[@]}"; do
  cp "$root/sim/scenarios/default.toml" "$work/${names[i]}"
  "$scenario" --no-build -- "$work/${names[i]}" >"$work/out-$i" 2>&1 &
done
direct=("сценарий.toml" "emoji-😀.toml" "${names[-1]}")
for i in "${!direct[@]}"; do
  (cd "$root/build/win" && "$root/tools/wine.sh" FakeGame.exe "$work/${direct[i]}") \
    >"$work/direct-$i" 2>&1 </dev/null &
done
wait

check() {  # NAME OUTPUT
  local out
  out=$(tr -d '\r' <"$2")
  if [[ $out != *"all met" ]]; then
    fail "${1@Q}: not run to the end: ${out:0:300}"
  elif shown "$1" && [[ $out != "scenario $work/$1"$'\n'* ]]; then
    fail "${1@Q}: the name is not shown as it is: ${out%%$'\n'*}"
  fi
}
for i in "${!names[@]}"; do check "${names[i]}" "$work/out-$i"; done
for i in "${!direct[@]}"; do check "${direct[i]}" "$work/direct-$i"; done

# Refused: exit status, then what the message must hold.
mkdir "$work/folder"
ln -s loop-a "$work/loop-b"
ln -s loop-b "$work/loop-a"
cp "$root/tests/scenarios/runner/unmet.toml" "$work/unmet.toml"
refusals=(
  "--help" 0 "usage: tools/scenario.sh"
  "--frobnicate" 2 "unknown option '--frobnicate'.*usage:"
  "$work/-dash.toml" 0 "all met"
  "-dash.toml" 2 "unknown option '-dash.toml'"
  "$work/no-such-folder/x.toml" 2 "cannot open scenario file '.*/no-such-folder/x.toml': No such file"
  "$work/missing.toml" 2 "cannot open scenario file '.*/missing.toml': No such file"
  "$work/loop-a" 2 "cannot open scenario file '.*/loop-a': Too many levels of symbolic links"
  "$work/folder" 2 "cannot open scenario file '.*/folder': it is a folder"
  "$work/unmet.toml" 1 "NOT MET"
)
for ((i = 0; i < ${#refusals[@]}; i += 3)); do
  argument=${refusals[i]}
  rc=0
  out=$(cd "$work" && "$scenario" --no-build "$argument" 2>&1) || rc=$?
  if [[ $rc -ne ${refusals[i + 1]} || ! $out =~ ${refusals[i + 2]} ]]; then
    fail "${argument@Q}: exit $rc, expected ${refusals[i + 1]} and /${refusals[i + 2]}/:"
    printf '%s\n' "${out:0:600}"
  fi
done
# Every way of handing a file over ends at once: read, or refused with the true reason. A hang
# fails here after a minute instead of holding the run.
default=$root/sim/scenarios/default.toml
mkfifo "$work/fifo"
handed() {  # WHAT EXPECTED-STATUS PATTERN COMMAND...
  local what=$1 status=$2 pattern=$3 rc=0 out
  shift 3
  out=$(timeout 60 "$@" 2>&1) || rc=$?
  if [[ $rc -ne $status || ! $out =~ $pattern ]]; then
    fail "$what: exit $rc, expected $status and /$pattern/: ${out:0:300}"
  fi
}
handed "a named pipe with no writer" 2 "cannot open scenario file '$work/fifo': nothing came through the pipe" \
  "$scenario" --no-build "$work/fifo"
# The writer waits in its opening of the pipe until the script opens it.
cat "$default" >"$work/fifo" &
writer=$!
sleep 1
handed "a named pipe with a writer" 0 "all met" "$scenario" --no-build "$work/fifo"
kill "$writer" 2>/dev/null || true
wait "$writer" 2>/dev/null || true
handed "standard input as -" 0 "^scenario standard input.*all met" \
  sh -c '"$0" --no-build - <"$1"' "$scenario" "$default"
handed "a pipe as -" 0 "all met" sh -c 'cat "$1" | "$0" --no-build -' "$scenario" "$default"
handed "a pipe as /dev/stdin" 0 "all met" \
  sh -c 'cat "$1" | "$0" --no-build /dev/stdin' "$scenario" "$default"
handed "a process substitution" 0 "all met" \
  bash -c '"$0" --no-build <(cat "$1")' "$scenario" "$default"
handed "an empty pipe" 2 "cannot open scenario file 'standard input': nothing came through" \
  sh -c '"$0" --no-build - </dev/null' "$scenario"
handed "a device that never ends" 2 "/dev/zero: error: the file is larger than" "$scenario" --no-build /dev/zero

# A fake game that ends without a word, as a stack overflow ends it, counts as crashed.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 5\n' >"$work/bin/wine"
chmod +x "$work/bin/wine"
rc=0
out=$(PATH=$work/bin:$PATH "$scenario" --no-build "$work/café.toml" 2>&1) || rc=$?
[[ $rc -eq 3 && $out == *"the fake game ended with status 5, without a report"* ]] ||
  fail "a fake game ending with status 5: exit $rc: $out"
rc=0
out=$(cd "$root/build/win" && "$root/tools/wine.sh" FakeGame.exe "$work/folder" 2>&1) || rc=$?
[[ $rc -eq 2 && $out == *"cannot open scenario file $work/folder: it is a folder"* ]] ||
  fail "the fake game given a folder: exit $rc: $out"

[[ $failed -ne 0 ]] || echo "${#names[@]} names opened and shown, ${#direct[@]} of them directly"
exit $failed
