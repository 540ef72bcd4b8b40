#include "log/LogFileOpen.h"

#include <share.h>

#include "log/LogSettings.h"

namespace {
constexpr int kFallbackNames = 5;

std::FILE* OpenShared(const char* path) { return _fsopen(path, "w", _SH_DENYWR); }
}  // namespace

std::FILE* OpenLogFile(const char* path) {
  if (std::FILE* file = OpenShared(path)) return file;
  char fallback[LogSettings::kPathBufferSize];
  for (int digit = 0; digit < kFallbackNames; ++digit) {
    const int length = std::snprintf(fallback, sizeof fallback, "%s%d", path, digit);
    // A name that does not fit would be cut to some other file's name.
    if (length < 0 || static_cast<unsigned>(length) >= sizeof fallback) return nullptr;
    if (std::FILE* file = OpenShared(fallback)) return file;
  }
  return nullptr;
}
