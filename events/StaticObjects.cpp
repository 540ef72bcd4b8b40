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

FixedString* ConstructEventName() {
  alignas(FixedString) static unsigned char storage[sizeof(FixedString)];
  auto* name = reinterpret_cast<FixedString*>(storage);
  gRuntime.ConstructFixedString(name, "VK_OnCombat");
  return name;
}
