#pragma once
#include <cstddef>
#include <string_view>

namespace sim {

// The game's compare of mod file names: the ASCII letters without their case, every other byte
// equal, and both names of one length.
inline bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace sim
