#pragma once
// The game's calling conventions as the simulated game declares them for everything it calls in
// the plugin and everything the plugin calls in it, spelled apart from the plugin's own, so that
// a wrong convention on either side shows: thiscall for every operation on a record (the record
// in ECX, the arguments on the stack, popped by the callee), cdecl for the free functions.
#include "sim/runtime/PluginCalls.h"

#define SIM_THISCALL __attribute__((thiscall))
#define SIM_CDECL __attribute__((cdecl))

namespace sim {

// Calls virtual slot `slot` of a record the plugin made, as the game's code does. The call is
// marked from the reading of the record's table on: the record is the plugin's.
template <class R, class... Args>
R CallSlotOf(const void* record, unsigned slot, Args... args) {
  using Fn = R(SIM_THISCALL*)(const void*, Args...);
  const PluginCall mark;
  Fn const* table = *static_cast<Fn const* const*>(record);
  return table[slot](record, args...);
}

}  // namespace sim
