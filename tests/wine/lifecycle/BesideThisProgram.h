#pragma once
#include <windows.h>

#include <string>

// A file in the folder of the running test program, where the build puts the DLLs it tests.
inline std::string BesideThisProgram(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string result(path);
  return result.substr(0, result.find_last_of("\\/") + 1) + name;
}
