#pragma once
#include <cstdint>

#include "host/Events.h"

// Sends "VK_OnCombat" to the controller quest's first alias when an actor of the watched kind,
// without the marker, is in a combat event while the controller quest runs.
class CombatEventHandler final : public BSTEventSink<TESCombatEvent> {
 public:
  VK_THISCALL std::uint32_t HandleEvent(const TESCombatEvent* event,
                                        EventDispatcher<TESCombatEvent>* dispatcher) override;
};
