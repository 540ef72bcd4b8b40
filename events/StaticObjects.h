#pragma once
#include "events/CombatEventHandler.h"
#include "events/MagicEffectApplyEventHandler.h"
#include "host/Script.h"

// The plugin's three static objects, each built on first use, once, even when two threads meet.
MagicEffectApplyEventHandler& TheSetupSink();
CombatEventHandler& TheCombatHandler();

// Has the game build the event name in place. No exit-time destruction is registered for it, so
// it is never released.
FixedString* ConstructEventName();

// Inline, so that a send after the first costs the test of the guard.
inline const FixedString& TheEventName() {
  // Should the game's construction throw, the guard stays open and a later send builds it anew.
  static FixedString* const name = ConstructEventName();
  return *name;
}
