#pragma once
// Numbers as the fake game's report shows them.
#include <cstdint>
#include <cstdio>
#include <string>

namespace sim::game {

// "0x" and at least `digits` upper-case hexadecimal digits.
inline std::string Hex(std::uint64_t value, int digits = 8) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace sim::game
