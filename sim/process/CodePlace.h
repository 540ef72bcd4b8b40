#pragma once
// A code address named as the game's crash loggers name it: the module and the offset in it,
// then the functions and source lines that the module's debug information gives, read through
// the Windows debug-help library (the PDB beside the module, or what else dbghelp reads), the
// innermost inlined function first.
#include <windows.h>

#include <cstdint>

#include "sim/text/FixedLine.h"

namespace sim::game {

// The symbols of one module, loaded once for any number of addresses in it.
class ModuleSymbols {
 public:
  // `base` 0: the module as its file gives it, not loaded in this process.
  ModuleSymbols(const char* modulePath, std::uintptr_t base);
  ~ModuleSymbols();
  ModuleSymbols(const ModuleSymbols&) = delete;
  ModuleSymbols& operator=(const ModuleSymbols&) = delete;

  // Whether the module has debug information that names functions (not exports alone).
  bool Found() const { return found_; }
  std::uintptr_t Base() const { return base_; }
  // " FUNCTION FILE:LINE, inlined in FUNCTION FILE:LINE ...", each part that is known; returns
  // whether anything was.
  bool AddFrames(FixedLine& line, std::uintptr_t address) const;

 private:
  bool initialised_ = false;
  bool found_ = false;
  std::uintptr_t base_ = 0;
};

// The module that holds the address, or none.
HMODULE ModuleAt(const void* address);

// "Velkarn.dll+0x1618 CombatEventHandler::HandleEvent events/CombatEventHandler.cpp:37", or
// "... (no symbols)"; outside every module, the address alone. `symbols` false: module and
// offset only.
void AddPlace(FixedLine& line, const void* address, bool symbols);

// The same for a return address: its module and offset, with the functions and line of the call
// just before it.
void AddReturnPlace(FixedLine& line, const void* address, bool symbols);

}  // namespace sim::game
