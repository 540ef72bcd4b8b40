#include "sim/process/PluginModule.h"

#include <cstdio>

namespace sim::game {

std::string PluginModule::Open(const std::string& path) {
  module_ = LoadLibraryA(path.c_str());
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
  return query_(skse, info);
}

bool PluginModule::Load(const ExtenderInterface* skse) const { return load_(skse); }

void PluginModule::Close() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  query_ = nullptr;
  load_ = nullptr;
}

}  // namespace sim::game
