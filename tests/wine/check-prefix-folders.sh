#!/usr/bin/env bash
# A run writes only into the tree that runs it: the prefix's user folders, left pointing
# elsewhere (as in a copy of the tree, whose links still lead into the first one), are pointed
# back at this tree's home, and the plugin's log lands in the run's own documents folder inside
# this tree's prefix, not in the home that other runs share. Usage: check-prefix-folders.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$root/build/wine/home
elsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT

# The tree's first run under wine makes its prefix, whose links this check needs.
if [[ ! -d $root/build/wine/prefix/drive_c/users ]]; then
  "$root/tools/scenario.sh" --no-build "$root/sim/scenarios/default.toml" >/dev/null 2>&1 || true
fi
links=()
while IFS= read -r -d '' link; do links+=("$link"); done \
  < <(find "$root/build/wine/prefix/drive_c/users" -type l -print0)
[[ ${#links[@]} -gt 0 ]] || { echo "no user-folder links in the prefix"; exit 1; }
for link in "${links[@]}"; do ln -sfn "$elsewhere" "$link"; done
rm -rf "$home/My Games"

rc=0
out=$("$root/tools/scenario.sh" --no-build "$root/sim/scenarios/default.toml" 2>&1) || rc=$?
if [[ $rc -ne 0 ]]; then
  echo "FAILED: the default scenario, run to see where its log lands, ended with exit status $rc:"
  echo "$out"
  exit 1
fi

status=0
if [[ -n $(ls -A "$elsewhere") ]]; then
  echo "FAILED: the run wrote into the folder the links pointed at:"
  find "$elsewhere"
  status=1
fi
[[ ! -e "$home/My Games" ]] || { echo "FAILED: the run wrote its log into $home"; status=1; }
for link in "${links[@]}"; do
  [[ $(readlink "$link") == "$home" ]] || { echo "FAILED: $link -> $(readlink "$link")"; status=1; }
done
[[ $status -ne 0 ]] || echo "${#links[@]} user folders point at $home; the log went to the run's own"
exit $status
