#pragma once
#include "log/LogSettings.h"

// Writes the shell folder's current path followed directly by `relativePath` into `path`.
// False, with no usable path, when the folder's path is unknown or the whole would not fit.
bool ComposeShellFolderPath(int folderId, const char* relativePath,
                            char (&path)[LogSettings::kPathBufferSize]);
