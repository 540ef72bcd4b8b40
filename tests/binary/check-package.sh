#!/usr/bin/env bash
# Checks the release archive as a mod manager installs it: the DLL alone, where the script
# extender looks for plugins. Usage: check-package.sh PATH/TO/Velkarn.zip
set -euo pipefail
entries=$(cmake -E tar tf "$1" | grep -v '/$' | tr '\n' ' ')
if [[ $entries != "SKSE/Plugins/Velkarn.dll " ]]; then
  echo "check-package: the archive holds '$entries'" >&2
  exit 1
fi
