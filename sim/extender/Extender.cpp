/*
 * Prepares the records a plugin is given and reads back what it wrote. Configure must run before
 * the plugin is queried, since until then the interface holds no handle function. The handle
 * function has no object to work from, so its value and call count are file-level atomics that
 * Configure resets.
 */
#include "sim/extender/Extender.h"

#include <atomic>

#include "sim/runtime/Conventions.h"

namespace sim {
namespace {

namespace L = layout;

std::atomic<unsigned> handleCalls{0};
std::atomic<std::uint32_t> handleValue{0};

std::uint32_t SIM_CDECL GetPluginHandle() {
  ++handleCalls;
  return handleValue;
}

// Fields the plugin must not rely on hold values it would not mistake for meaningful ones.
constexpr std::uint32_t kHostField = 0xE5E5E5E5;

}  // namespace

void Extender::Configure(const ExtenderSettings& settings) {
  // The filler goes in first; the three real fields then overwrite their own words.
  for (std::size_t at = 0; at < L::extender_interface::kSize; at += 4) {
    L::Write(interface_, at, kHostField);
  }
  L::Write(interface_, L::extender_interface::kRuntimeVersion, settings.runtimeVersion);
  L::Write(interface_, L::extender_interface::kIsEditor, settings.isEditor);
  L::WritePointer(interface_, L::extender_interface::kGetPluginHandle,
                  reinterpret_cast<const void*>(&GetPluginHandle));
  for (std::size_t at = 0; at < L::plugin_descriptor::kSize; at += 4) {
    L::Write(record_.descriptor, at, kUnwritten);
  }
  for (std::uint32_t& word : record_.guard) word = kUnwritten;
  handleValue = settings.pluginHandle;
  handleCalls = 0;
}

// A name the plugin never set comes back as the kUnwritten pattern, not null, so it must not be
// read as text.
DescriptorWords Extender::DescriptorSeen() const {
  return {L::Read(record_.descriptor, L::plugin_descriptor::kInfoVersion),
          static_cast<const char*>(L::ReadPointer(record_.descriptor, L::plugin_descriptor::kName)),
          L::Read(record_.descriptor, L::plugin_descriptor::kVersion)};
}

bool Extender::GuardIntact() const {
  for (std::uint32_t word : record_.guard) {
    if (word != kUnwritten) return false;
  }
  return true;
}

unsigned Extender::HandleCalls() const { return handleCalls; }

Extender& TheExtender() {
  static Extender extender;
  return extender;
}

}  // namespace sim
