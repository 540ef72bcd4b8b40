#include "sim/extender/Extender.h"

#include <atomic>

#include "sim/runtime/Conventions.h"

namespace sim {
namespace {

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
  interface_ = ExtenderInterface{
      .hostField0 = kHostField,
      .runtimeVersion = settings.runtimeVersion,
      .hostField8 = kHostField,
      .isEditor = settings.isEditor,
      .hostField10 = kHostField,
      .GetPluginHandle = GetPluginHandle,
  };
  record_.descriptor.infoVersion = kUnwritten;
  record_.descriptor.name = reinterpret_cast<const char*>(kUnwritten);
  record_.descriptor.version = kUnwritten;
  for (std::uint32_t& word : record_.guard) word = kUnwritten;
  handleValue = settings.pluginHandle;
  handleCalls = 0;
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
