#pragma once
// The frame of a module that made the call a thread is in, found as crash loggers find it without
// unwind information: the stack read word by word upwards, for a word that can be a return
// address into the module's code (just after a call instruction there).
#include <windows.h>

namespace sim::game {

// The return address into `module` nearest above `from` on the stack, below `to`; none if no
// word between is one.
const void* ReturnAddressInto(HMODULE module, const void* from, const void* to);

}  // namespace sim::game
