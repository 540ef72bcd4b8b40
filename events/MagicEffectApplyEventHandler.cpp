#include "events/MagicEffectApplyEventHandler.h"

std::uint32_t MagicEffectApplyEventHandler::HandleEvent(
    const TESMagicEffectApplyEvent*, EventDispatcher<TESMagicEffectApplyEvent>*) {
  return 0;
}
