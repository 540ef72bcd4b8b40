#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Conventions.h"

struct Actor;

struct TESCombatEvent {
  Actor* source;        // 00
  void* target;         // 04
  std::uint32_t state;  // 08
};
static_assert(offsetof(TESCombatEvent, state) == 0x08);

struct TESMagicEffectApplyEvent;

// The game's per-event-type dispatcher; opaque to the plugin.
template <class Event>
struct EventDispatcher;

// Slot 0 is one destroy slot, as the game's compiler lays it out; slot 1 is the operation the
// dispatcher calls. A C++ virtual destructor would take two slots here, so there is none.
template <class Event>
class BSTEventSink {
 public:
  virtual VK_THISCALL void* Destroy(std::uint32_t /*flags*/) { return this; }
  virtual VK_THISCALL std::uint32_t HandleEvent(const Event* event,
                                                EventDispatcher<Event>* dispatcher) = 0;

 protected:
  ~BSTEventSink() = default;
};
