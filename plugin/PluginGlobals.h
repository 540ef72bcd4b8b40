#pragma once
#include <atomic>
#include <cstdint>

#include "host/Conventions.h"
#include "host/Types.h"

// The plugin's module-level words. Each writer stores a value it has just computed, and nothing
// clears them.
struct PluginGlobals {
  std::uint32_t pluginHandle = 0xFFFFFFFF;
  FormId keywordFormId = 0;      // as installed by the setup sink; 0: no race passes
  FormId controllerQuestId = 0;  // 0: not resolved yet
  FormId markerFormId = 0;       // 0: not resolved yet
  FormId lastKeywordFormId = 0;  // from the last walk that found the file; 0: never found
};

extern PluginGlobals gPluginGlobals VK_MODULE_DATA;

// The form-id words are read and written by the sinks on any thread, without a lock. Relaxed
// atomic access keeps that free of data races; it compiles to the same plain loads and stores.
inline FormId LoadFormId(FormId& word) {
  return std::atomic_ref<FormId>(word).load(std::memory_order_relaxed);
}

inline void StoreFormId(FormId& word, FormId id) {
  std::atomic_ref<FormId>(word).store(id, std::memory_order_relaxed);
}
