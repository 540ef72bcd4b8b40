// The thread's information block of the native build: only its exception chain, one a thread.
#include <windows.h>

extern "C" struct _TEB* NtCurrentTeb(void) {
  thread_local NT_TIB block{};
  return reinterpret_cast<struct _TEB*>(&block);
}
