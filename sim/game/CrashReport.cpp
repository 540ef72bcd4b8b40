#include "sim/game/CrashReport.h"

#include <windows.h>
// After windows.h, which it needs.
#include <dbghelp.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

namespace sim::game {
namespace {

// Written before the work it names; read only by the report. Standard output may be going to a
// capture file while steps run, so the report goes to standard error.
char gDoing[128] = "starting";
// The thread that is reporting, 0 while none is: a second thread faulting meanwhile must not
// start another report.
volatile LONG gReporting = 0;
// Set once the report is out: a fault in the exit that follows changes nothing more.
volatile bool gReported = false;

[[noreturn]] void Report(const char* what) {
  std::fprintf(stderr, "fake game: %s while %s\n", what, gDoing);
  std::fflush(stderr);
  gReported = true;
  ExitProcess(3);
}

// Text built in a fixed buffer: what does not fit is cut off.
struct Line {
  char text[1024] = "";
  std::size_t used = 0;
  std::size_t kept = 0;  // what stands should the rest of the report fault

  void Add(const char* format, ...) {
    if (used >= sizeof text - 1) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    if (n > 0) used = std::min(used + static_cast<std::size_t>(n), sizeof text - 1);
  }
  void Keep() { kept = used; }
  void BackToKept() {
    used = kept;
    text[used] = '\0';
  }
};

// The report being written; static, so that a fault in the symbol lookup still reports the
// place of the first.
Line gReport;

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

// The source file as the PDB records it, with forward slashes. Wine's dbghelp hands back a
// relative path of the PDB joined to the current folder, where Windows' hands it back as it
// stands: the folder is taken off again.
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
void AddFrame(Line& line, const SYMBOL_INFO* symbol, const IMAGEHLP_LINE64* source) {
  if (symbol) line.Add(" %s", symbol->Name);
  if (!source || !source->FileName) return;
  char file[MAX_PATH];
  SourcePath(source->FileName, file);
  line.Add(" %s:%lu", file, source->LineNumber);
}

// The functions inlined at the address, innermost first, each with its line, ", inlined in"
// the next; returns how many.
DWORD AddInlinedFrames(Line& line, HANDLE process, DWORD64 address) {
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

// Function, then source file and line, as the module's debug information gives them: read
// through the debug-help library, as crash loggers do, from the PDB found beside the module.
// Code inlined there comes first, innermost first. Nothing when the module has no debug
// information dbghelp reads, where the nearest export would only mislead. Returns whether it
// found anything.
bool AddSymbol(Line& line, const char* modulePath, DWORD64 base, DWORD64 address) {
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s", modulePath);
  *const_cast<char*>(FileNameOf(folder)) = '\0';
  const HANDLE process = GetCurrentProcess();
  SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS |
                SYMOPT_NO_PROMPTS);
  if (!SymInitialize(process, folder, FALSE)) return false;
  SymLoadModuleEx(process, nullptr, modulePath, nullptr, base, 0, nullptr, 0);
  IMAGEHLP_MODULE64 module{};
  module.SizeOfStruct = sizeof module;
  if (!SymGetModuleInfo64(process, base, &module) || module.SymType == SymNone ||
      module.SymType == SymExport || module.SymType == SymDeferred) {
    SymCleanup(process);
    return false;
  }
  const DWORD inlined = AddInlinedFrames(line, process, address);
  SymbolBuffer symbol;
  DWORD64 displacement = 0;
  const bool named = SymFromAddr(process, address, &displacement, &symbol.info);
  IMAGEHLP_LINE64 source{};
  source.SizeOfStruct = sizeof source;
  DWORD lineDisplacement = 0;
  const bool placed = SymGetLineFromAddr64(process, address, &lineDisplacement, &source);
  AddFrame(line, named ? &symbol.info : nullptr, placed ? &source : nullptr);
  SymCleanup(process);
  return inlined > 0 || named || placed;
}

// "Velkarn.dll+0x1618 CombatEventHandler::HandleEvent events/CombatEventHandler.cpp:37";
// outside every module, the address alone. After a stack overflow the few pages left on the
// stack would not hold the debug-help library's work: module and offset only.
void AddPlace(Line& line, const void* address, bool symbols) {
  HMODULE module = nullptr;
  char path[MAX_PATH];
  DWORD length = 0;
  if (GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<const char*>(address), &module)) {
    length = GetModuleFileNameA(module, path, sizeof path);
  }
  if (length == 0 || length >= sizeof path) {  // no module, or a path cut off
    line.Add("%p", address);
    return;
  }
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  line.Add("%s+0x%x", FileNameOf(path), static_cast<unsigned>(at - base));
  line.Keep();
  if (!symbols || !AddSymbol(line, path, base, at)) line.Add(" (no symbols)");
}

// A fault while the report is written ends it with what stands: the place of the first fault,
// at least. Called before every other handler, as the unhandled-exception filter is not called
// again for a fault inside itself; only errors count, not the notices a library raises and
// handles.
LONG WINAPI ReportFaulted(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  if (static_cast<LONG>(GetCurrentThreadId()) != gReporting || (code >> 30) != 3) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  if (gReported) TerminateProcess(GetCurrentProcess(), 3);
  if (gReport.kept == 0) {
    char what[80];
    std::snprintf(what, sizeof what, "exception 0x%08lX in the crash report", code);
    Report(what);
  }
  gReport.BackToKept();
  gReport.Add(" (no symbols: exception 0x%08lX in their lookup)", code);
  Report(gReport.text);
}

LONG WINAPI ReportException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  const LONG self = static_cast<LONG>(GetCurrentThreadId());
  if (InterlockedCompareExchange(&gReporting, self, 0) != 0) {
    Sleep(INFINITE);  // another thread is reporting; its report ends the process
  }
  AddVectoredExceptionHandler(1, ReportFaulted);
  Line& line = gReport;
  line.Add("exception 0x%08lX", record->ExceptionCode);
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    const ULONG_PTR access = record->ExceptionInformation[0];
    line.Add(" (%s 0x%08lx)",
             access == 0   ? "reading"
             : access == 1 ? "writing"
                           : "executing",
             static_cast<unsigned long>(record->ExceptionInformation[1]));
  }
  line.Add(" at ");
  AddPlace(line, record->ExceptionAddress, record->ExceptionCode != EXCEPTION_STACK_OVERFLOW);
  Report(line.text);
}

void ReportAbort(int) { Report("abort"); }

void ReportTermination() {
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    Report("termination");
  } catch (const std::exception& e) {
    char what[128];
    std::snprintf(what, sizeof what, "exception nobody caught (%s)", e.what());
    Report(what);
  } catch (...) {
    Report("exception nobody caught");
  }
}

}  // namespace

void InstallCrashReport() {
  SetUnhandledExceptionFilter(ReportException);
  std::signal(SIGABRT, ReportAbort);
  std::set_terminate(ReportTermination);
}

void NowDoing(const char* what) { std::snprintf(gDoing, sizeof gDoing, "%s", what); }

void NowDoingStep(const char* step, unsigned line) {
  std::snprintf(gDoing, sizeof gDoing, "running the %s step at line %u", step, line);
}

}  // namespace sim::game
