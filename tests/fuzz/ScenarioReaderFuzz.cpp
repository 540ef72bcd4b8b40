// Reading any bytes as a scenario file ends in a scenario or a short error naming the file, never
// in a crash, a hang or a message that runs on. And the parser reads no more than the text check
// in front of it has read: whatever tree the parser makes of a text the check let through is
// within the check's bounds, and the check, given bounds just below that tree's, refuses the text;
// and the check refuses no text the parser reads, save for its bounds. Any of these failing means
// the two read the text differently.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/game/Scenario.h"
#include "sim/game/ScenarioLimits.h"
#include "sim/game/ScenarioText.h"
#include "sim/game/TomlParser.h"

namespace {

using sim::game::toml_read::FindTextFault;
using sim::game::toml_read::TextBounds;
using sim::game::toml_read::TextFaultKind;
namespace limits = sim::game::limits;

constexpr std::size_t kMostMessageBytes = 1024;
constexpr const char* kFile = "input.toml";

// What the tree shows of the text's arrays and inline tables, and how deep it is: the root is at
// depth 0.
struct TreeShape {
  std::size_t nesting = 0;
  std::size_t items = 0;
  std::size_t depth = 0;
};

// The parser gives a value the place it starts at: { for an inline table. The tables of
// [[name]] start at their [[, which no inline array's table does.
bool StartsWith(const toml::value& v, char c) {
  const toml::source_location at = v.location();
  return at.column() >= 1 && at.column() <= at.line_str().size() &&
         at.line_str()[at.column() - 1] == c;
}
bool IsTablesOfName(const toml::value& v) {
  const toml::array& array = v.as_array();
  return !array.empty() && std::all_of(array.begin(), array.end(), [](const toml::value& item) {
    return item.is_table() && !StartsWith(item, '{');
  });
}

void Measure(const toml::value& v, std::size_t nesting, std::size_t depth, TreeShape& shape) {
  shape.depth = std::max(shape.depth, depth);
  if (v.is_array()) {
    const bool inlineArray = !IsTablesOfName(v);
    if (inlineArray) {
      shape.nesting = std::max(shape.nesting, ++nesting);
      shape.items = std::max(shape.items, v.as_array().size());
    }
    for (const toml::value& item : v.as_array()) Measure(item, nesting, depth + 1, shape);
  } else if (v.is_table()) {
    if (depth > 0 && StartsWith(v, '{')) {
      shape.nesting = std::max(shape.nesting, ++nesting);
      shape.items = std::max(shape.items, v.as_table().size());
    }
    for (const auto& [key, item] : v.as_table()) Measure(item, nesting, depth + 1, shape);
  }
}

// A table name of k parts makes at most 2k levels (each part may be an array of tables), a dotted
// key k more, each array 1 and each inline table k: k * (n + 3) levels for n levels of arrays
// and inline tables.
std::size_t MostDepth(std::size_t keyParts, std::size_t nesting) {
  return keyParts * (nesting + 3);
}

bool Refused(std::string_view text, const TextBounds& bounds) {
  return FindTextFault(text, bounds).line > 0;
}

bool Parsed(std::string_view text, toml::value& doc) {
  try {
    std::istringstream in{std::string(text)};
    doc = toml::parse(in, kFile);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CheckParserReadsTheCheckedText(std::string_view text) {
  if (text.size() > limits::kFileBytes) return;
  toml::value doc;
  if (const auto fault = FindTextFault(text); fault.line > 0) {
    // The parser takes bytes that are not UTF-8 in strings; every other text it reads, the check
    // reads too, unless past a bound.
    if (fault.kind == TextFaultKind::NotToml && Parsed(text, doc)) std::abort();
    return;
  }
  if (!Parsed(text, doc)) return;
  TreeShape shape;
  Measure(doc, 0, 0, shape);
  if (shape.nesting > limits::kNesting || shape.items > limits::kListItems ||
      shape.depth > MostDepth(limits::kKeyParts, shape.nesting)) {
    std::abort();
  }
  if (shape.nesting > 0 && !Refused(text, TextBounds{shape.nesting - 1})) std::abort();
  if (shape.items > 0 &&
      !Refused(text, TextBounds{limits::kNesting, limits::kKeyParts, shape.items - 1})) {
    std::abort();
  }
  if (shape.depth == 0) return;
  const std::size_t keyParts = (shape.depth - 1) / (shape.nesting + 3);  // too few for the depth
  if (keyParts > 0 && !Refused(text, TextBounds{shape.nesting, keyParts, limits::kListItems})) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckParserReadsTheCheckedText(text);
  sim::game::Scenario scenario;
  std::string error;
  if (sim::game::ReadScenarioText(kFile, text, scenario, error)) {
    if (scenario.steps.empty() || !error.empty()) std::abort();
    return 0;
  }
  if (error.size() > kMostMessageBytes || error.rfind(kFile, 0) != 0) std::abort();
  return 0;
}
