#!/usr/bin/env bash
# A run writes only into the tree that runs it: the prefix's documents folder, left pointing
# elsewhere (as in a copy of the tree, whose links still lead into the first one), is pointed
# back, and the plugin's log lands in this tree's home. Usage: check-prefix-folders.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$root/build/wine/home
elsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT

documents=
for folder in "$root"/build/wine/prefix/drive_c/users/*/Documents; do
  [[ -L $folder ]] && documents=$folder
done
[[ -n $documents ]] || { echo "no documents link in the prefix"; exit 1; }
ln -sfn "$elsewhere" "$documents"
log="$home/My Games/Skyrim/SKSE/Velkarn.log"
rm -f "$log"
rc=0
out=$("$root/tools/scenario.sh" --no-build "$root/sim/scenarios/default.toml" 2>&1) || rc=$?
if [[ $rc -ne 0 ]]; then
  echo "FAILED: the default scenario, run to see where its log lands, ended with exit status $rc:"
  echo "$out"
  exit 1
fi

status=0
if [[ -n $(ls -A "$elsewhere") ]]; then
  echo "FAILED: the run wrote into the folder the link pointed at:"
  find "$elsewhere"
  status=1
fi
[[ -f $log ]] || { echo "FAILED: no $log"; status=1; }
[[ $(readlink "$documents") == "$home" ]] || { echo "FAILED: $documents -> $(readlink "$documents")"; status=1; }
[[ $status -ne 0 ]] || echo "the run wrote into $home alone"
exit $status
