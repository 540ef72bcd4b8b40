#include "sim/process/CrashReport.h"

#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "sim/process/CodePlace.h"
#include "sim/process/StackScan.h"
#include "sim/recording/ModListWatch.h"
#include "sim/runtime/GameExceptions.h"
#include "sim/runtime/PluginCalls.h"
#include "sim/text/FixedLine.h"

namespace sim::game {
namespace {

// Written before the work it names; read only by the report.
char gDoing[128] = "starting";
char gPluginFile[MAX_PATH] = "";  // the file name alone
void (*gRunSoFar)() = nullptr;
// The thread that is reporting, 0 while none is: a second thread faulting meanwhile must not
// start another report.
volatile LONG gReporting = 0;
// Set while the run so far is told: a fault there leaves the crash line as it stands.
volatile bool gTellingRunSoFar = false;
// Set once the report is out: a fault in the exit that follows changes nothing more.
volatile bool gReported = false;
int gStatus = kToolFaulted;
// What the line ends with, which says whose fault it is: none for a fault inside the plugin.
const char* gWhose = ": a fault of the fake game itself, not of the plugin (exit status 4)";

[[noreturn]] void Report(const char* what) {
  std::fprintf(stderr, "fake game: %s while %s%s\n", what, gDoing, gWhose);
  std::fflush(stderr);
  gReported = true;
  ExitProcess(static_cast<UINT>(gStatus));
}

// The report being written; static, so that a fault in the symbol lookup still reports the
// place of the first.
FixedLine gReport;

// The run so far goes to standard output first; the crash line ends the report.
[[noreturn]] void TellRunSoFarAndReport() {
  if (gRunSoFar) {
    gTellingRunSoFar = true;
    gRunSoFar();
    std::fflush(stdout);
    gTellingRunSoFar = false;
  }
  Report(gReport.text);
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
  if (gReported) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(gStatus));
  if (gTellingRunSoFar) {
    gTellingRunSoFar = false;
    std::fflush(stdout);
    std::fprintf(stdout, "\n(the rest of the run's report faulted: exception 0x%08lX)\n", code);
    Report(gReport.text);
  }
  if (gReport.kept == 0) {
    char what[80];
    std::snprintf(what, sizeof what, "exception 0x%08lX in the crash report", code);
    Report(what);
  }
  gReport.BackToKept();
  gReport.Add(" (no symbols: exception 0x%08lX in their lookup)", code);
  TellRunSoFarAndReport();
}

const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

bool IsPlugin(HMODULE module) {
  char path[MAX_PATH];
  const DWORD length = module ? GetModuleFileNameA(module, path, sizeof path) : 0;
  return length > 0 && length < sizeof path && gPluginFile[0] != '\0' &&
         _stricmp(FileNameOf(path), gPluginFile) == 0;
}

// The plugin's frame that called the fake game's code at fault: the return address into the
// plugin nearest the fault, in the stack of the innermost call into the plugin.
void AddPluginCaller(FixedLine& line, const CONTEXT& context, const PluginCall* call,
                     bool symbols) {
  line.Keep();
  const void* stack = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(context.Esp));
  const HMODULE plugin = gPluginFile[0] != '\0' ? GetModuleHandleA(gPluginFile) : nullptr;
  const void* caller = ReturnAddressInto(plugin, stack, call);
  if (!caller) {
    line.Add(", in a call into the plugin (no return address into %s on the stack)", gPluginFile);
    return;
  }
  line.Add(", called by the plugin at ");
  AddReturnPlace(line, caller, symbols);
}

// Only the first thread to come reports; any other waits for the end it brings.
void StartReporting() {
  const LONG self = static_cast<LONG>(GetCurrentThreadId());
  if (InterlockedCompareExchange(&gReporting, self, 0) != 0) Sleep(INFINITE);
  AddVectoredExceptionHandler(1, ReportFaulted);
  // The report reads the game's records as it likes: the mod list's guard is no concern of it.
  DropModListGuard();
}

LONG WINAPI ReportException(EXCEPTION_POINTERS* info) {
  StartReporting();
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  FixedLine& line = gReport;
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
  // Whose fault it is, decided before any lookup that might fault in turn. A game exception
  // that nobody caught is the simulated game's own, whichever frames it passed.
  const PluginCall* call = InnermostPluginCall();
  const bool inPlugin = IsPlugin(ModuleAt(record->ExceptionAddress));
  const bool underCall = !inPlugin && call && record->ExceptionCode != kGameThrowCode;
  if (inPlugin || underCall) gStatus = kPluginCrashed;
  if (inPlugin) gWhose = "";
  if (underCall) {
    gWhose = ": a fault of the plugin, in the fake game's code that it called (exit status 3)";
  }
  // After a stack overflow the few pages left on the stack would not hold the debug-help
  // library's work: module and offset only.
  const bool symbols = record->ExceptionCode != EXCEPTION_STACK_OVERFLOW;
  AddPlace(line, record->ExceptionAddress, symbols);
  if (underCall) AddPluginCaller(line, *info->ContextRecord, call, symbols);
  TellRunSoFarAndReport();
}

[[noreturn]] void ReportEnd(const char* what) {
  StartReporting();
  std::snprintf(gReport.text, sizeof gReport.text, "%s", what);
  TellRunSoFarAndReport();
}

void ReportAbort(int) { ReportEnd("abort"); }

void ReportTermination() {
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    ReportEnd("termination");
  } catch (const std::exception& e) {
    char what[128];
    std::snprintf(what, sizeof what, "exception nobody caught (%s)", e.what());
    ReportEnd(what);
  } catch (...) {
    ReportEnd("exception nobody caught");
  }
}

}  // namespace

void InstallCrashReport() {
  SetUnhandledExceptionFilter(ReportException);
  std::signal(SIGABRT, ReportAbort);
  std::set_terminate(ReportTermination);
}

void SetPluginFile(const char* path) {
  std::snprintf(gPluginFile, sizeof gPluginFile, "%s", FileNameOf(path));
}

void SetRunSoFar(void (*tell)()) { gRunSoFar = tell; }

void NowDoing(const char* what) { std::snprintf(gDoing, sizeof gDoing, "%s", what); }

void NowDoingStep(const char* step, unsigned line) {
  std::snprintf(gDoing, sizeof gDoing, "running the %s step at line %u", step, line);
}

}  // namespace sim::game
