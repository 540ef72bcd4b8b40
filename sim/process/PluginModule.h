#pragma once
#include <windows.h>

#include <string>

#include "sim/runtime/Conventions.h"

// The extender's records, known here by name alone (sim/extender/Extender.h lays them out).
struct ExtenderInterface;
struct PluginDescriptor;

namespace sim::game {

// The plugin's DLL as the script extender sees it: loaded by name, its two exports found by
// their plain names and called with the extender's records.
class PluginModule {
 public:
  // Returns an empty text, or what went wrong.
  std::string Open(const std::string& path);
  bool Query(const ExtenderInterface* skse, PluginDescriptor* info) const;
  bool Load(const ExtenderInterface* skse) const;
  // Unloads the DLL, which runs its exit-time destructors.
  void Close();
  bool IsOpen() const { return module_ != nullptr; }
  HMODULE Handle() const { return module_; }

 private:
  using QueryFn = bool(SIM_CDECL*)(const ExtenderInterface*, PluginDescriptor*);
  using LoadFn = bool(SIM_CDECL*)(const ExtenderInterface*);
  HMODULE module_ = nullptr;
  QueryFn query_ = nullptr;
  LoadFn load_ = nullptr;
};

}  // namespace sim::game
