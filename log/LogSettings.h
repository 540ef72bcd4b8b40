#pragma once
#include <cstddef>

// The log's settings, fixed for the whole run.
namespace LogSettings {
constexpr bool kAutoFlush = true;
constexpr int kFileThreshold = 5;   // a message of level L reaches the file when L <= 5
constexpr int kPrintThreshold = 3;  // and standard output when L <= 3
constexpr std::size_t kMessageBufferSize = 8192;  // characters, including the NUL
constexpr std::size_t kPathBufferSize = 260;      // characters, including the NUL
}  // namespace LogSettings
