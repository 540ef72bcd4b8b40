#include "sim/recording/ModListWatch.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim::game {
namespace {

constexpr std::uintptr_t kPageSize = 0x1000;

std::atomic<std::uintptr_t> gWatched{0};  // the page armed, or 0
std::atomic<bool> gTouched{false};

// A guard-page exception on the watched page is the one this watch caused: noted, and the
// instruction runs again, the guard gone. Every other exception goes on to the next handler.
LONG CALLBACK OnGuardPage(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || record->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const std::uintptr_t page = gWatched.load();
  const std::uintptr_t at = record->ExceptionInformation[1];
  if (page == 0 || at < page || at - page >= kPageSize) return EXCEPTION_CONTINUE_SEARCH;
  gTouched.store(true);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void Protect(const void* page, DWORD protection, DWORD* previous) {
  if (!VirtualProtect(const_cast<void*>(page), kPageSize, protection, previous)) {
    std::fprintf(stderr, "fake game: cannot guard the data handler's page (error %lu)\n",
                 GetLastError());
    std::abort();
  }
}

}  // namespace

ModListWatch::ModListWatch(const void* page) : page_(page), armed_(true) {
  static void* const handler = AddVectoredExceptionHandler(1, OnGuardPage);
  if (!handler || reinterpret_cast<std::uintptr_t>(page) % kPageSize != 0) {
    std::fprintf(stderr, "fake game: the data handler's page cannot be watched\n");
    std::abort();
  }
  gTouched.store(false);
  gWatched.store(reinterpret_cast<std::uintptr_t>(page));
  DWORD previous = 0;
  Protect(page_, PAGE_READWRITE | PAGE_GUARD, &previous);
}

ModListWatch::~ModListWatch() {
  if (armed_) Read();
}

bool ModListWatch::Read() {
  armed_ = false;
  DWORD previous = 0;
  Protect(page_, PAGE_READWRITE, &previous);
  gWatched.store(0);
  // The guard clears itself on the first read; the handler has noted it by then.
  const bool touched = gTouched.load();
  if (touched == ((previous & PAGE_GUARD) != 0)) {
    std::fprintf(stderr, "fake game: the data handler's page was %s, yet its guard is %s\n",
                 touched ? "read" : "not read", touched ? "still set" : "gone");
    std::abort();
  }
  return touched;
}

}  // namespace sim::game
