#pragma once
#include <cstdint>

#include "host/Events.h"

// The one-shot setup: the game's first magic-effect event is the signal that the mod list is in
// place, so the combat handler is installed then, not at load.
class MagicEffectApplyEventHandler final : public BSTEventSink<TESMagicEffectApplyEvent> {
 public:
  VK_THISCALL std::uint32_t HandleEvent(
      const TESMagicEffectApplyEvent* event,
      EventDispatcher<TESMagicEffectApplyEvent>* dispatcher) override;
};
