#pragma once
#include <cstdarg>
#include <cstdio>

#include "host/Conventions.h"
#include "log/LogSettings.h"

// The debug log: one file below a shell folder, plus a copy of each message on standard output.
// It takes no lock; calls must not overlap.
class IDebugLog {
 public:
  constexpr IDebugLog() = default;
  ~IDebugLog() { Close(); }
  IDebugLog(const IDebugLog&) = delete;
  IDebugLog& operator=(const IDebugLog&) = delete;

  // Opens (creating or emptying) the file at `relativePath` below shell folder `folderId`,
  // or one of its fallback names. Opens none when the folder is unknown or no name opens.
  void OpenInShellFolder(int folderId, const char* relativePath);
  void Write(int level, const char* format, std::va_list args);
  void Close() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
  }

 private:
  std::FILE* file_ = nullptr;
  char message_[LogSettings::kMessageBufferSize] = {};
  char path_[LogSettings::kPathBufferSize] = {};
};

// The module's one log object, created by static initialisation and closed at unload.
extern IDebugLog gDebugLog VK_MODULE_DATA;
