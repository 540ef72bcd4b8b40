/*
 * Formats each message into the log object's fixed buffer, then sends it to the file and to
 * standard output according to its level.
 */
#include "log/IDebugLog.h"

#include "log/LogDirectories.h"
#include "log/LogFileOpen.h"
#include "log/ShellFolderPath.h"

IDebugLog gDebugLog;

void IDebugLog::OpenInShellFolder(int folderId, const char* relativePath) {
  // Closing first keeps a second call from leaking the earlier stream, and leaves file_ null if no
  // path can be composed.
  Close();
  if (!ComposeShellFolderPath(folderId, relativePath, path_)) return;
  CreateDirectoriesAlong(path_);
  file_ = OpenLogFile(path_);
}

void IDebugLog::Write(int level, const char* format, std::va_list args) {
  std::vsnprintf(message_, sizeof message_, format, args);
  // Some C run-times leave a cut message without its NUL.
  message_[sizeof message_ - 1] = '\0';

  // A level 4 message reaches only the file; without an open file it is dropped.
  if (level <= LogSettings::kFileThreshold && file_ != nullptr) {
    std::fputs(message_, file_);
    if (LogSettings::kAutoFlush) std::fflush(file_);
    std::fputc('\n', file_);
    if (LogSettings::kAutoFlush) std::fflush(file_);
  }
  if (level <= LogSettings::kPrintThreshold) std::printf("%s\n", message_);
}
