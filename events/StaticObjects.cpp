#include "events/StaticObjects.h"

#include "host/RuntimeBinding.h"

MagicEffectApplyEventHandler& TheSetupSink() {
  static MagicEffectApplyEventHandler sink;
  return sink;
}

CombatEventHandler& TheCombatHandler() {
  static CombatEventHandler handler;
  return handler;
}

namespace {

// Built by the game in place; no exit-time destruction is registered, so it is never released.
FixedString* ConstructEventName() {
  alignas(FixedString) static unsigned char storage[sizeof(FixedString)];
  auto* name = reinterpret_cast<FixedString*>(storage);
  gRuntime.ConstructFixedString(name, "VK_OnCombat");
  return name;
}

}  // namespace

const FixedString& TheEventName() {
  // Should the game's construction throw, the guard stays open and a later send builds it anew.
  static FixedString* const name = ConstructEventName();
  return *name;
}
