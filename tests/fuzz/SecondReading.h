#pragma once
// A second reading of TOML, by another parser written apart from the fake game's reader, for the
// fuzz target to compare with.
#include <string>
#include <string_view>

#include "sim/scenario/ScenarioTree.h"

namespace sim::game::toml_read {

// The first way the other parser's reading of `text` differs from `tree` (the reader's), or "".
// `read` says whether the reader read the text.
std::string SecondReadingDiffers(std::string_view text, bool read, const TomlValue& tree);

}  // namespace sim::game::toml_read
