// Reading any bytes as a scenario file ends in a scenario or a short error naming the file, never
// in a crash, a hang or a message that runs on. And the reader reads TOML as another parser,
// written apart, reads it: the same texts accepted, the same tables, keys and values read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/scenario/Scenario.h"
#include "sim/scenario/ScenarioLimits.h"
#include "sim/scenario/ScenarioText.h"
#include "tests/fuzz/SecondReading.h"

namespace {

namespace toml_read = sim::game::toml_read;

constexpr std::size_t kMostMessageBytes = 1024;
constexpr const char* kFile = "input.toml";

// A text past the reader's bounds is refused as such, which the other parser has none of. The
// other parser skips byte-order marks, which the reader refuses as TOML's reference readers do.
void CheckTheSecondReadingAgrees(std::string_view text) {
  if (text.size() > sim::game::limits::kFileBytes) return;
  if (text.starts_with("\xEF\xBB\xBF")) {
    if (toml_read::FindTextFault(text).line == 0) std::abort();
    return;
  }
  toml_read::TomlValue tree;
  const toml_read::TextFault fault = toml_read::ReadToml(text, tree);
  if (fault.kind == toml_read::TextFaultKind::PastBound && fault.line > 0) return;
  const std::string differs = toml_read::SecondReadingDiffers(text, fault.line == 0, tree);
  if (differs.empty()) return;
  std::fprintf(stderr, "the readings differ: %s; the reader: %u:%u: %s\n", differs.c_str(),
               fault.line, fault.column, fault.what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckTheSecondReadingAgrees(text);
  sim::game::Scenario scenario;
  std::string error;
  if (sim::game::ReadScenarioText(kFile, text, scenario, error)) {
    if (scenario.steps.empty() || !error.empty()) std::abort();
    return 0;
  }
  if (error.size() > kMostMessageBytes || error.rfind(kFile, 0) != 0) std::abort();
  return 0;
}
