#pragma once
// Slots the simulated machine does not play stop the program, naming the record and the slot.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "sim/runtime/Conventions.h"

namespace sim::script {

template <const char* Record, unsigned N>
[[noreturn]] SIM_THISCALL void Trap(void*) {
  std::fprintf(stderr, "sim script machine: %s slot %u is not simulated\n", Record, N);
  std::abort();
}

template <const char* Record, unsigned... N>
void FillTraps(void** table, std::integer_sequence<unsigned, N...>) {
  ((table[N] = reinterpret_cast<void*>(&Trap<Record, N>)), ...);
}

}  // namespace sim::script
