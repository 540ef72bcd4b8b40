#pragma once
#include <cstdio>

// Opens `path` for writing in text mode, created or emptied, shared for reading only. When that
// fails, tries the names "<path>0" to "<path>4" in turn. None when no name opens.
std::FILE* OpenLogFile(const char* path);
