#pragma once
// The game's compiler returns a boolean in AL alone and leaves the rest of EAX as it happens to
// be. The machine's slots do the same, so that a caller reading more than AL is caught.
#include <cstdint>

#include "sim/runtime/Conventions.h"

namespace sim {

template <auto Fn>
struct BooleanInAl;

template <class Self, class... Args, bool(SIM_THISCALL* Fn)(Self*, Args...)>
struct BooleanInAl<Fn> {
  static SIM_THISCALL std::uint32_t Call(Self* self, Args... args) {
    return 0xA5A5A500u | static_cast<std::uint32_t>(Fn(self, args...));
  }
};

}  // namespace sim
