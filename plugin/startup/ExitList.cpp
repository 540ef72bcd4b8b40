#include "plugin/startup/ExitList.h"

#include <windows.h>

namespace {
// The module registers three: the log object's close at load, and the two sinks' destructors
// when they are built. The list is fixed, so that registering allocates nothing.
constexpr LONG kCapacity = 8;
void(__cdecl* exitFunctions[kCapacity])();
LONG registered = 0;
}  // namespace

// A DLL's atexit is its start-up's: the functions run when the DLL is unloaded, not when the
// process ends, so that none is called after its code is gone.
extern "C" int __cdecl atexit(void(__cdecl* function)()) {
  const LONG slot = InterlockedIncrement(&registered) - 1;
  if (slot >= kCapacity) return -1;
  exitFunctions[slot] = function;
  return 0;
}

void RunExitList() {
  LONG count = registered < kCapacity ? registered : kCapacity;
  while (count > 0) {
    --count;
    if (exitFunctions[count] != nullptr) exitFunctions[count]();
  }
}
