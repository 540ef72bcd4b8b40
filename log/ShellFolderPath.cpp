/*
 * Builds a path in the caller's buffer from a shell folder and a relative path, leaving an empty
 * string on failure.
 */
#include "log/ShellFolderPath.h"

#include <shlobj.h>
#include <windows.h>

#include <cstring>

bool ComposeShellFolderPath(int folderId, const char* relativePath,
                            char (&path)[LogSettings::kPathBufferSize]) {
  // SHGetFolderPathA is given no buffer size and may write up to MAX_PATH characters.
  static_assert(LogSettings::kPathBufferSize >= MAX_PATH);
  path[0] = '\0';
  if (FAILED(SHGetFolderPathA(nullptr, folderId, nullptr, SHGFP_TYPE_CURRENT, path))) {
    path[0] = '\0';
    return false;
  }
  const std::size_t folderLength = std::strlen(path);
  const std::size_t relativeLength = std::strlen(relativePath);
  // A cut path would name some other file; better no log file at all.
  if (folderLength + relativeLength >= sizeof path) {
    path[0] = '\0';
    return false;
  }
  // The extra 1 copies the NUL: lengths 30 and 229 make 259 characters, which just fit in 260.
  std::memcpy(path + folderLength, relativePath, relativeLength + 1);
  return true;
}
