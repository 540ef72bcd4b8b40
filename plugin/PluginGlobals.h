#pragma once
#include <cstdint>

#include "host/Types.h"

// The plugin's module-level words. Plain words without locks: each writer stores a value it has
// just computed, and nothing clears them.
struct PluginGlobals {
  std::uint32_t pluginHandle = 0xFFFFFFFF;
  FormId keywordFormId = 0;      // as installed by the setup sink; 0: no race passes
  FormId controllerQuestId = 0;  // 0: not resolved yet
  FormId markerFormId = 0;       // 0: not resolved yet
  FormId lastKeywordFormId = 0;  // from the last walk that found the file; 0: never found
};

extern PluginGlobals gPluginGlobals;
