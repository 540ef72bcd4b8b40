#include "sim/process/CodePlace.h"

// After windows.h, which it needs.
#include <dbghelp.h>

#include <cstdio>
#include <cstring>

namespace sim::game {
namespace {

const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

// The debug-help library's calls for code inlined at an address, which its import library does
// not declare; none where the library lacks them.
struct InlineCalls {
  using Depth = DWORD(WINAPI*)(HANDLE, DWORD64);
  using Query = BOOL(WINAPI*)(HANDLE, DWORD64, DWORD, DWORD64, DWORD64, LPDWORD, LPDWORD);
  using Symbol = BOOL(WINAPI*)(HANDLE, DWORD64, ULONG, PDWORD64, PSYMBOL_INFO);
  using Source = BOOL(WINAPI*)(HANDLE, DWORD64, ULONG, DWORD64, PDWORD, PIMAGEHLP_LINE64);
  Depth depth = nullptr;
  Query query = nullptr;
  Symbol symbol = nullptr;
  Source source = nullptr;
};

InlineCalls FindInlineCalls() {
  InlineCalls calls;
  const HMODULE library = GetModuleHandleA("dbghelp.dll");
  if (!library) return calls;
  // The casts go through a generic function pointer, as the exports are found by name.
  const auto find = [library](const char* name) {
    return reinterpret_cast<void (*)()>(GetProcAddress(library, name));
  };
  calls.depth = reinterpret_cast<InlineCalls::Depth>(find("SymAddrIncludeInlineTrace"));
  calls.query = reinterpret_cast<InlineCalls::Query>(find("SymQueryInlineTrace"));
  calls.symbol = reinterpret_cast<InlineCalls::Symbol>(find("SymFromInlineContext"));
  calls.source = reinterpret_cast<InlineCalls::Source>(find("SymGetLineFromInlineContext"));
  if (!calls.depth || !calls.query || !calls.symbol || !calls.source) return InlineCalls{};
  return calls;
}

struct SymbolBuffer {
  SymbolBuffer() {
    info.SizeOfStruct = sizeof(SYMBOL_INFO);
    info.MaxNameLen = sizeof name;
  }
  SYMBOL_INFO info{};
  char name[256] = {};  // the rest of info.Name
};

// The source file as the debug information records it, with forward slashes. Wine's dbghelp
// hands back a relative path of the PDB joined to the current folder, where Windows' hands it
// back as it stands: the folder is taken off again.
void SourcePath(const char* reported, char (&path)[MAX_PATH]) {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  if (length > 0 && length < sizeof folder && _strnicmp(reported, folder, length) == 0 &&
      (reported[length] == '\\' || reported[length] == '/')) {
    reported += length + 1;
  }
  std::snprintf(path, sizeof path, "%s", reported);
  for (char* c = path; *c; ++c) {
    if (*c == '\\') *c = '/';
  }
}

// " NAME FILE:LINE", each part that is known.
void AddFrame(FixedLine& line, const SYMBOL_INFO* symbol, const IMAGEHLP_LINE64* source) {
  if (symbol) line.Add(" %s", symbol->Name);
  if (!source || !source->FileName) return;
  char file[MAX_PATH];
  SourcePath(source->FileName, file);
  line.Add(" %s:%lu", file, source->LineNumber);
}

// The functions inlined at the address, innermost first, each with its line, ", inlined in"
// the next; returns how many.
DWORD AddInlinedFrames(FixedLine& line, HANDLE process, DWORD64 address) {
  const InlineCalls calls = FindInlineCalls();
  if (!calls.depth) return 0;
  constexpr DWORD kMostFrames = 8;
  const DWORD frames = std::min(calls.depth(process, address), kMostFrames);
  DWORD context = 0;
  DWORD frameIndex = 0;
  if (frames == 0 || !calls.query(process, address, 0, address, address, &context, &frameIndex)) {
    return 0;
  }
  for (DWORD i = 0; i < frames; ++i) {
    SymbolBuffer symbol;
    DWORD64 displacement = 0;
    IMAGEHLP_LINE64 source{};
    source.SizeOfStruct = sizeof source;
    DWORD lineDisplacement = 0;
    const bool named = calls.symbol(process, address, context + i, &displacement, &symbol.info);
    const bool placed = calls.source(process, address, context + i, 0, &lineDisplacement, &source);
    AddFrame(line, named ? &symbol.info : nullptr, placed ? &source : nullptr);
    line.Add(", inlined in");
  }
  return frames;
}

// The place `shown`, named by the symbols at `named`.
void AddPlaceNamedAt(FixedLine& line, const void* shown, const void* named, bool symbols) {
  const HMODULE module = ModuleAt(shown);
  char path[MAX_PATH];
  const DWORD length = module ? GetModuleFileNameA(module, path, sizeof path) : 0;
  if (length == 0 || length >= sizeof path) {  // no module, or a path cut off
    line.Add("%p", shown);
    return;
  }
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  line.Add("%s+0x%x", FileNameOf(path),
           static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(shown) - base));
  line.Keep();
  if (!symbols) {
    line.Add(" (no symbols)");
    return;
  }
  const ModuleSymbols found(path, base);
  if (!found.AddFrames(line, reinterpret_cast<std::uintptr_t>(named))) line.Add(" (no symbols)");
}

}  // namespace

// Read from the module's folder, as crash loggers read the PDB found beside the module. A module
// whose debug information dbghelp cannot read counts as without symbols: the nearest export
// would only mislead.
ModuleSymbols::ModuleSymbols(const char* modulePath, std::uintptr_t base) {
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s", modulePath);
  *const_cast<char*>(FileNameOf(folder)) = '\0';
  const HANDLE process = GetCurrentProcess();
  SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS |
                SYMOPT_NO_PROMPTS);
  if (!SymInitialize(process, folder, FALSE)) return;
  initialised_ = true;
  base_ = static_cast<std::uintptr_t>(
      SymLoadModuleEx(process, nullptr, modulePath, nullptr, base, 0, nullptr, 0));
  if (base_ == 0) base_ = base;
  IMAGEHLP_MODULE64 module{};
  module.SizeOfStruct = sizeof module;
  found_ = base_ != 0 && SymGetModuleInfo64(process, base_, &module) && module.SymType != SymNone &&
           module.SymType != SymExport && module.SymType != SymDeferred;
}

ModuleSymbols::~ModuleSymbols() {
  if (initialised_) SymCleanup(GetCurrentProcess());
}

bool ModuleSymbols::AddFrames(FixedLine& line, std::uintptr_t address) const {
  if (!found_) return false;
  const HANDLE process = GetCurrentProcess();
  const DWORD inlined = AddInlinedFrames(line, process, address);
  SymbolBuffer symbol;
  DWORD64 displacement = 0;
  const bool named = SymFromAddr(process, address, &displacement, &symbol.info);
  IMAGEHLP_LINE64 source{};
  source.SizeOfStruct = sizeof source;
  DWORD lineDisplacement = 0;
  const bool placed = SymGetLineFromAddr64(process, address, &lineDisplacement, &source);
  AddFrame(line, named ? &symbol.info : nullptr, placed ? &source : nullptr);
  return inlined > 0 || named || placed;
}

HMODULE ModuleAt(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<const char*>(address), &module)) {
    return nullptr;
  }
  return module;
}

void AddPlace(FixedLine& line, const void* address, bool symbols) {
  AddPlaceNamedAt(line, address, address, symbols);
}

// The return address itself may begin the next line, or the next function after a call that does
// not return: the call's last byte names it.
void AddReturnPlace(FixedLine& line, const void* address, bool symbols) {
  AddPlaceNamedAt(line, address, static_cast<const char*>(address) - 1, symbols);
}

}  // namespace sim::game
