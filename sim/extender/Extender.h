#pragma once
// The script extender as the simulated host plays it: the interface record it hands to the
// plugin's entry points, the descriptor it has the plugin fill, and its handle function. Both
// records are laid out through the simulated game's table (sim/runtime/Layout.h).
#include <cstdint>

#include "sim/runtime/Layout.h"

// Known here by name alone.
struct ExtenderInterface;
struct PluginDescriptor;

namespace sim {

// The runtime version word of the game the extender runs in: runtime 1.9.32.0.
constexpr std::uint32_t kRuntime_1_9_32_0 = 0x09200000;

struct ExtenderSettings {
  std::uint32_t runtimeVersion = kRuntime_1_9_32_0;
  std::uint32_t isEditor = 0;
  std::uint32_t pluginHandle = 0x00000001;
};

// What an untouched word of the descriptor (or of the guard words after it) holds.
constexpr std::uint32_t kUnwritten = 0xCDCDCDCD;

// The descriptor's three words as the plugin left them.
struct DescriptorWords {
  std::uint32_t infoVersion = 0;
  const char* name = nullptr;
  std::uint32_t version = 0;
};

class Extender {
 public:
  // Starts afresh: new settings, the handle function not called yet, the descriptor unwritten.
  void Configure(const ExtenderSettings& settings);

  const ExtenderInterface* Interface() const {
    return reinterpret_cast<const ExtenderInterface*>(interface_);
  }
  PluginDescriptor* Descriptor() { return reinterpret_cast<PluginDescriptor*>(record_.descriptor); }
  DescriptorWords DescriptorSeen() const;
  // False when the plugin wrote past the end of the descriptor.
  bool GuardIntact() const;
  unsigned HandleCalls() const;

 private:
  struct GuardedDescriptor {
    alignas(4) unsigned char descriptor[layout::plugin_descriptor::kSize];
    std::uint32_t guard[4];
  };
  alignas(4) unsigned char interface_[layout::extender_interface::kSize] = {};
  GuardedDescriptor record_{};
};

// The handle function takes no arguments, so the one extender lives here.
Extender& TheExtender();

}  // namespace sim
