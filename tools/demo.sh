#!/usr/bin/env bash
# Installs what is missing, builds the shipped DLL and the fake game, and runs the default
# scenario: the unchanged Velkarn.dll loaded into a process laid out like the game's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
echo "building build/win ..."
"$root/tools/build.sh" win
exec "$root/tools/scenario.sh" --no-build "$root/sim/scenarios/default.toml"
