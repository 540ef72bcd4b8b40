#!/usr/bin/env bash
# Files that the fake game must refuse with exit status 2 and a short message naming the line at
# fault: the inputs that once crashed it, ran it out of memory or took minutes, made here (the
# large ones) or kept in tests/fuzz/found. Usage: check-refusals.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
found=$root/tests/fuzz/found

# TEXT, TIMES, optional SEPARATOR
repeat() { awk -v t="$1" -v n="$2" -v s="${3:-}" 'BEGIN { for (i = 0; i < n; i++) printf "%s%s", (i ? s : ""), t }'; }
{ printf 'a = '; repeat '{b=' 1500; printf '1'; repeat '}' 1500; echo; } >"$work/inline-tables-deep.toml"
{ printf '[[step]]\ndo = "query"\n['; repeat k 20000 .; echo ']'; } >"$work/table-name-deep.toml"
{ printf '[[actor]]\nname = "a"\n[[step]]\ndo = "combat"\nactor = ['; repeat '"a"' 40000 ,; echo ']'; } \
  >"$work/combat-step-of-40000-names.toml"
{ printf '[[actor]]\nname = "a"\n'; repeat '[[step]]\ndo = "combat"\nactor = "a"\ntimes = 1000000\n' 100; } >"$work/hundred-steps-of-a-million-events.toml"
{ printf '[[step]]\ndo = "query"\n[expect]\nlog = ["""x"""", '; repeat '"a",' 60000; echo; } \
  >"$work/items-after-four-quotes.toml"
head -c 300000 /dev/zero | tr '\0' '#' >"$work/too-large.toml"
# Values the file does not hold as written, a run that could not end, a parser's complaint.
query='[[step]]\ndo = "query"\n'
printf "$query"'[[step]]\ndo = "unload"\n'"$query$query" >"$work/step-after-unload.toml"
printf '[world]\nload-order = ["Skyrim.esm"]\n[[actor]]\nrace-keywords = ["Skyrim.esm:0656531"]\nname = "a"\n'"$query" \
  >"$work/form-id-in-octal.toml"
printf "$query"'[expect]\ncounts = { queue-event = true }\n' >"$work/count-as-boolean.toml"
printf '[world]\nload-order = ["Skyrim.esm", "SKYRIM.ESM"]\n'"$query" >"$work/load-order-in-two-cases.toml"
printf '# a\0b\n'"$query" >"$work/nul-in-a-comment.toml"

# file, then what the message must hold
cases=(
  "$found/literal-string-not-utf8.toml" ':1:10: error: bytes that are not UTF-8'
  "$found/multiline-literal-not-utf8.toml" ':1:12: error: bytes that are not UTF-8'
  "$found/arrays-deep.toml" ':1:21: error: arrays and inline tables nested deeper than 16'
  "$work/inline-tables-deep.toml" ':1:53: error: arrays and inline tables nested deeper than 16'
  "$work/table-name-deep.toml" ':3:2: error: a dotted key or table name of more than 16 parts'
  "$found/arrays-after-four-quotes.toml" ':4:33: error: arrays and inline tables nested deeper than 16'
  "$found/arrays-after-four-literal-quotes.toml" ':4:33: error: arrays and inline tables nested'
  "$found/inline-tables-after-four-quotes.toml" ':4:63: error: arrays and inline tables nested'
  "$found/dotted-key-after-four-quotes.toml" ':4:19: error: a dotted key or table name of more than 16'
  "$work/items-after-four-quotes.toml" ':4:7: error: an array or inline table of more than 1000 items'
  "$work/combat-step-of-40000-names.toml" ':5:.*more than 1000 items'
  "$work/hundred-steps-of-a-million-events.toml" ':7:1: error: the steps send more than 1000000'
  "$work/too-large.toml" ': error: the file is larger than 262144 bytes'
  "$found/empty.toml" ': error: no steps'
  "$found/comments-only.toml" ': error: no steps'
  "$work/step-after-unload.toml" ':6:6: error: a step after the unload step at line 4.*6 \| do = "query"'
  "$work/form-id-in-octal.toml" ':4:18: error: actor.race-keywords: unknown form "Skyrim.esm:0656531"'
  "$work/count-as-boolean.toml" ':4:26: error: expect.counts.queue-event must be an integer'
  "$work/load-order-in-two-cases.toml" ':2:29: error: world.load-order names "Skyrim.esm" and "SKYRIM.ESM"'
  "$work/nul-in-a-comment.toml" ':1:4: error: a control character'
)
failed=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  file=${cases[i]}
  want=${cases[i + 1]}
  rc=0
  out=$("$root/tools/scenario.sh" --no-build "$file" 2>&1) || rc=$?
  if [[ $rc -ne 2 || $out != *"$(basename "$file")"* || ! $out =~ $want || ${#out} -gt 1024 ]]; then
    echo "FAILED $(basename "$file"): exit $rc, ${#out} bytes, expected /$want/:"
    printf '%s\n' "${out:0:2000}"
    failed=1
  else
    echo "refused $(basename "$file"): ${out%%$'\n'*}" | cut -c1-160
  fi
done
exit $failed
