#!/usr/bin/env bash
# Installs what is missing, builds the shipped DLL and the fake game, and runs the default
# scenario: the unchanged Velkarn.dll loaded into a process laid out like the game's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF2'
usage: tools/demo.sh
Installs what is missing (tools/setup.sh, with apt as root or through sudo), builds build/win
(the shipped Velkarn.dll and the fake game), and runs sim/scenarios/default.toml through the
real DLL under wine, printing what the plugin logged and did.
  -h, --help  this text
EOF2
}
case ${1:-} in
  "") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "tools/demo.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
echo "demo: checking what the build needs is installed (tools/setup.sh) ..."
"$root/tools/setup.sh"
echo "demo: building build/win: the shipped Velkarn.dll and the fake game (a first build takes a few minutes) ..."
start=$SECONDS
"$root/tools/build.sh" win
echo "demo: built in $((SECONDS - start)) s; running sim/scenarios/default.toml in the fake game under wine ..."
[[ -f ${VK_WINEPREFIX:-$root/build/wine/prefix}/system.reg ]] ||
  echo "demo: the first run under wine first makes its prefix in build/wine (half a minute or so) ..."
echo
exec "$root/tools/scenario.sh" --no-build "$root/sim/scenarios/default.toml"
