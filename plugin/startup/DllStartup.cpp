// The DLL's entry point, in place of the C run-time's start-up, which would bring a TLS callback
// for every thread, a pseudo-relocator and an exit table on the heap. At process attach it runs
// the static initialisers (they register the log object's close and nothing else); at process
// detach, the exit list. Threads starting or ending run nothing.
#include <windows.h>

#include "plugin/startup/ExitList.h"

using StaticInitialiser = void (*)();
// Both linkers lay the initialisers out between a -1 word and a 0 word; they run last first.
extern "C" StaticInitialiser __CTOR_LIST__[];

namespace {
void RunStaticInitialisers() {
  unsigned end = 1;
  while (__CTOR_LIST__[end] != nullptr) ++end;
  while (--end > 0) __CTOR_LIST__[end]();
}
}  // namespace

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RunStaticInitialisers();
  if (reason == DLL_PROCESS_DETACH) RunExitList();
  return TRUE;
}
