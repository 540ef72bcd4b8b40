/*
 * Loads the plugin DLL, finds its two exports and forwards calls to them, holding a PluginCall
 * around each entry into the DLL's code. Open must have returned an empty text before Query or
 * Load is called, as neither checks its pointer.
 */
#include "sim/process/PluginModule.h"

#include <cstdio>

#include "sim/runtime/PluginCalls.h"

namespace sim::game {

// Loading and unloading run the DLL's start-up and exit-time code: calls into the plugin, as the
// entry points are.
std::string PluginModule::Open(const std::string& path) {
  {
    const PluginCall mark;
    module_ = LoadLibraryA(path.c_str());
  }
  if (module_ == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, " did not load (error %lu)", GetLastError());
    return path + text;
  }
  query_ = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "SKSEPlugin_Query")));
  load_ =
      reinterpret_cast<LoadFn>(reinterpret_cast<void*>(GetProcAddress(module_, "SKSEPlugin_Load")));
  if (query_ == nullptr) return path + " exports no SKSEPlugin_Query";
  if (load_ == nullptr) return path + " exports no SKSEPlugin_Load";
  return {};
}

bool PluginModule::Query(const ExtenderInterface* skse, PluginDescriptor* info) const {
  const PluginCall mark;
  return query_(skse, info);
}

bool PluginModule::Load(const ExtenderInterface* skse) const {
  const PluginCall mark;
  return load_(skse);
}

void PluginModule::Close() {
  // The null check makes Close do nothing without a loaded module, and clearing the pointers below
  // keeps a second Close from freeing the library twice.
  if (module_ != nullptr) {
    const PluginCall mark;
    FreeLibrary(module_);
  }
  module_ = nullptr;
  query_ = nullptr;
  load_ = nullptr;
}

}  // namespace sim::game
