#pragma once
#include "host/Conventions.h"

// Calls virtual slot `slot` of a host record, as the game's compiler does: the record in ECX,
// the arguments on the stack.
template <class R, class Record, class... Args>
inline R CallSlot(Record* record, unsigned slot, Args... args) {
  using Fn = R(VK_THISCALL*)(Record*, Args...);
  Fn const* vtable = *reinterpret_cast<Fn const* const*>(record);
  return vtable[slot](record, args...);
}
