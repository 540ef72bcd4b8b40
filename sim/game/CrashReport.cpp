#include "sim/game/CrashReport.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace sim::game {
namespace {

// Written before the work it names; read only by the report. Standard output may be going to a
// capture file while steps run, so the report goes to standard error.
char gDoing[128] = "starting";

[[noreturn]] void Report(const char* what) {
  std::fprintf(stderr, "fake game: %s while %s\n", what, gDoing);
  std::fflush(stderr);
  ExitProcess(3);
}

LONG WINAPI ReportException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  char what[80];
  std::snprintf(what, sizeof what, "exception 0x%08lX at %p", record->ExceptionCode,
                record->ExceptionAddress);
  Report(what);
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
