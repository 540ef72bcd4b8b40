#pragma once
#include "events/CombatEventHandler.h"
#include "events/MagicEffectApplyEventHandler.h"
#include "host/Script.h"

// The plugin's three static objects, each built on first use, once, even when two threads meet.
MagicEffectApplyEventHandler& TheSetupSink();
CombatEventHandler& TheCombatHandler();
const FixedString& TheEventName();  // never released
