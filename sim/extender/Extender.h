#pragma once
// The script extender as the simulated host plays it: the interface record it hands to the
// plugin's entry points, the descriptor it has the plugin fill, and its handle function.
#include <cstdint>

#include "host/ExtenderInterface.h"

namespace sim {

struct ExtenderSettings {
  std::uint32_t runtimeVersion = kRuntime_1_9_32_0;
  std::uint32_t isEditor = 0;
  std::uint32_t pluginHandle = 0x00000001;
};

// What an untouched word of the descriptor (or of the guard words after it) holds.
constexpr std::uint32_t kUnwritten = 0xCDCDCDCD;

class Extender {
 public:
  // Starts afresh: new settings, the handle function not called yet, the descriptor unwritten.
  void Configure(const ExtenderSettings& settings);

  const ExtenderInterface* Interface() const { return &interface_; }
  PluginDescriptor* Descriptor() { return &record_.descriptor; }
  const PluginDescriptor& DescriptorSeen() const { return record_.descriptor; }
  // False when the plugin wrote past the end of the descriptor.
  bool GuardIntact() const;
  unsigned HandleCalls() const;

 private:
  struct GuardedDescriptor {
    PluginDescriptor descriptor;
    std::uint32_t guard[4];
  };
  ExtenderInterface interface_{};
  GuardedDescriptor record_{};
};

// The handle function takes no arguments, so the one extender lives here.
Extender& TheExtender();

}  // namespace sim
