/*
 * Cuts the path at each separator from left to right, so parents are created before their
 * children.
 */
#include "log/LogDirectories.h"

#include <windows.h>

void CreateDirectoriesAlong(char* path) {
  for (char* c = path; *c != '\0'; ++c) {
    if (*c != '\\' && *c != '/') continue;
    const char separator = *c;
    *c = '\0';
    CreateDirectoryA(path, nullptr);
    *c = separator;
  }
}
