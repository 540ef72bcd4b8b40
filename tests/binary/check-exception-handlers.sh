#!/usr/bin/env bash
# Checks that Windows will call the exception handler the DLL registers on the thread's chain
# while the game's construction of the event name runs. The loader's dispatcher refuses every
# handler in an image marked NO_SEH, and in an image with a table of safe handlers, every handler
# the table does not list; an image with neither (no load-configuration directory) has each of its
# handlers accepted. Wine checks neither, so only this check sees the difference.
# Usage: check-exception-handlers.sh PATH/TO/Velkarn.dll
set -euo pipefail
dll=$1
header=$(i686-w64-mingw32-objdump -p "$dll")
status=0
characteristics=$(awk '$1 == "DllCharacteristics" { print $2; exit }' <<<"$header")
if ((0x$characteristics & 0x0400)); then
  echo "check-exception-handlers: $dll is marked NO_SEH (DllCharacteristics $characteristics): Windows would call none of its handlers" >&2
  status=1
fi
load_config=$(awk '/Load Configuration Directory/ { print $3; exit }' <<<"$header")
if [[ -z $load_config ]]; then
  echo "check-exception-handlers: no load-configuration entry in the header of $dll" >&2
  status=1
elif ((0x$load_config != 0)); then
  echo "check-exception-handlers: $dll has a load-configuration directory: its table of safe handlers must list the handler of the event name's construction, or Windows refuses it" >&2
  status=1
fi
exit $status
