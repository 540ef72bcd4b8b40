#pragma once
#include "events/MagicEffectApplyEventHandler.h"

// The plugin's one setup sink, built on first use and kept until the module is unloaded.
MagicEffectApplyEventHandler& TheSetupSink();
