/*
 * Passes printf-style arguments on to the log at one fixed level.
 */
#include "plugin/LogMessage.h"

#include <cstdarg>

#include "log/IDebugLog.h"

namespace {
// Level 3 is within both thresholds, so these messages reach the file and standard output.
constexpr int kMessageLevel = 3;
}

void LogMessage(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  gDebugLog.Write(kMessageLevel, format, args);
  va_end(args);
}
