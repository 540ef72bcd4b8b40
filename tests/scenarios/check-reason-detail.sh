#!/usr/bin/env bash
# Under each reason of the report, the detail of what the rule looked for and what it found: the
# keyword's file, id and position and the race's keyword ids, the marker's id and place among the
# added forms, the quest's id, flags and state word, and for a form without an id, why its file
# has no position. Every reason of these scenarios has one. Usage: check-reason-detail.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failed=0
fail() { echo "FAILED $1: $2"; failed=1; }

# FILE, then lines the report must hold under its steps, each as the report writes it.
check() {
  local file=$1 out line
  shift
  out=$("$root/tools/scenario.sh" --no-build "$root/tests/scenarios/$file" 2>&1) || true
  # A reason line is followed by its detail, indented two more.
  if awk '/^    [^ ]/ {if (reason) bad = 1; reason = 1; next} /^      / {reason = 0; next}
          {if (reason) bad = 1; reason = 0} END {exit !(bad || reason)}' <<<"$out"; then
    fail "$file" "a reason without its detail"
  fi
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || fail "$file" "no line '$line'"
  done
}

base="Skyrim.esm:0x035D59, id 0x00035D59 (Skyrim.esm at position 0)"
quest="quest Velkarn.esp:0x3884, id 0x02003884 (Velkarn.esp at position 2)"
check reasons.toml \
  "      looked for keyword $base; the race's keywords: 0x01035D59, none" \
  "      looked for keyword $base; the race has no keyword component" \
  "      marker Velkarn.esp:0x3883, id 0x02003883 (Velkarn.esp at position 2); added form 1 of 1, the one kept in the list's data word" \
  "      $quest; flags 0x0001, state word 0x00000003, 1 alias" \
  "      $quest; flags 0x0081, state word 0x00000000, 1 alias" \
  "      $quest; flags 0x0001, state word 0x00000000, 0 aliases" \
  "      base form 0xFF100001, not an NPC base"
check plugin-file-after-gap.toml \
  "      quest Velkarn.esp:0x3884, no id: Velkarn.esp stands at node 2, after the node without an entry at position 1"
check no-controller-quest.toml \
  "      quest Velkarn.esp:0x3884, id 0x01003884 (Velkarn.esp at position 1); the game holds no form under that id"
check entryless-node.toml \
  "      Skyrim.esm stands at node 1, after the node without an entry at position 0"
check base-file-missing.toml "      Skyrim.esm is not among the 2 nodes of the load order"
[[ $failed -ne 0 ]] || echo "every reason with its detail"
exit $failed
