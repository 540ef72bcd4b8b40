#pragma once
// Text built in a fixed buffer, for reports written where the heap may no longer be sound: what
// does not fit is cut off.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace sim::game {

struct FixedLine {
  char text[1024] = "";
  std::size_t used = 0;
  std::size_t kept = 0;  // what stands should the rest of the report fault

  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (used >= sizeof text - 1) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    if (n > 0) used = std::min(used + static_cast<std::size_t>(n), sizeof text - 1);
  }
  void Keep() { kept = used; }
  void BackToKept() {
    used = kept;
    text[used] = '\0';
  }
};

}  // namespace sim::game
