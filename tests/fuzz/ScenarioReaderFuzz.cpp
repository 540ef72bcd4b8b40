// Reading any bytes as a scenario file ends in a scenario or a short error naming the file, never
// in a crash, a hang or a message that runs on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/game/Scenario.h"

namespace {
constexpr std::size_t kMostMessageBytes = 1024;
constexpr const char* kFile = "input.toml";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::game::Scenario scenario;
  std::string error;
  if (sim::game::ReadScenarioText(kFile, text, scenario, error)) {
    if (scenario.steps.empty() || !error.empty()) std::abort();
    return 0;
  }
  if (error.size() > kMostMessageBytes || error.rfind(kFile, 0) != 0) std::abort();
  return 0;
}
