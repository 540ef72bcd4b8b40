#pragma once
#include "host/Events.h"

// The one-shot setup sink on the game's magic-effect events.
class MagicEffectApplyEventHandler final : public BSTEventSink<TESMagicEffectApplyEvent> {
 public:
  VK_THISCALL std::uint32_t HandleEvent(
      const TESMagicEffectApplyEvent* event,
      EventDispatcher<TESMagicEffectApplyEvent>* dispatcher) override;
};
