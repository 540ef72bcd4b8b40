#include "sim/recording/ModListWatch.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim::game {
namespace {

constexpr std::uintptr_t kPageSize = 0x1000;

std::atomic<std::uintptr_t> gPage{0};  // the page the guard was set on, 0 once taken off
std::atomic<bool> gSet{false};         // the guard is set, as far as the watch has seen
std::atomic<DWORD> gWatcher{0};        // the thread of the watch under way, or 0
std::atomic<bool> gRead{false};        // read by that thread during its watch
std::atomic<bool> gReadByOther{false};

// A guard-page exception on the guarded page is the one this watch caused: the guard is gone,
// a read during a watch is noted, and the instruction runs again. Every other exception goes on
// to the next handler.
LONG CALLBACK OnGuardPage(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || record->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const std::uintptr_t page = gPage.load();
  const std::uintptr_t at = record->ExceptionInformation[1];
  if (page == 0 || at < page || at - page >= kPageSize) return EXCEPTION_CONTINUE_SEARCH;
  gSet.store(false);
  const DWORD watcher = gWatcher.load();
  if (watcher == GetCurrentThreadId()) {
    gRead.store(true);
  } else if (watcher != 0) {
    gReadByOther.store(true);
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Whether the guard was set before the change.
bool Protect(std::uintptr_t page, DWORD protection) {
  DWORD previous = 0;
  if (!VirtualProtect(reinterpret_cast<void*>(page), kPageSize, protection, &previous)) {
    std::fprintf(stderr, "fake game: cannot guard the data handler's page (error %lu)\n",
                 GetLastError());
    std::abort();
  }
  return (previous & PAGE_GUARD) != 0;
}

// The guard found as the watch has seen it: set until a read took it.
void CheckGuard(bool found, bool seen) {
  if (found == seen) return;
  std::fprintf(stderr, "fake game: the data handler's page was %s, yet its guard is %s\n",
               seen ? "not read" : "read", seen ? "gone" : "still set");
  std::abort();
}

// The guard's handler, and the guard taken off before the world's records are freed at exit,
// should the run end inside a step: made once the world exists, so undone before it is.
struct Handler {
  void* handle = AddVectoredExceptionHandler(1, OnGuardPage);
  ~Handler() { DropModListGuard(); }
};

}  // namespace

ModListWatch::ModListWatch(const void* page) : watching_(true) {
  static const Handler handler;
  const auto at = reinterpret_cast<std::uintptr_t>(page);
  if (!handler.handle || at % kPageSize != 0) {
    std::fprintf(stderr, "fake game: the data handler's page cannot be watched\n");
    std::abort();
  }
  const std::uintptr_t guarded = gPage.load();
  if (guarded != 0 && guarded != at) {
    std::fprintf(stderr, "fake game: the data handler moved while its page was guarded\n");
    std::abort();
  }
  // Watching first: a read from here on is this watch's, and one before it has taken the guard.
  gWatcher.store(GetCurrentThreadId());
  if (gSet.load()) return;
  gPage.store(at);
  CheckGuard(Protect(at, PAGE_READWRITE | PAGE_GUARD), false);
  gSet.store(true);
}

ModListWatch::~ModListWatch() {
  if (watching_) Read();
}

bool ModListWatch::Read() {
  watching_ = false;
  gWatcher.store(0);
  if (gReadByOther.exchange(false)) {
    std::fprintf(stderr, "fake game: another thread read the data handler's page during a watch\n");
    std::abort();
  }
  return gRead.exchange(false);
}

void TakeOffModListGuard() {
  const std::uintptr_t page = gPage.load();
  if (page == 0) return;
  CheckGuard(Protect(page, PAGE_READWRITE), gSet.load());
  gSet.store(false);
  gPage.store(0);
}

void DropModListGuard() {
  const std::uintptr_t page = gPage.load();
  if (page == 0) return;
  DWORD previous = 0;
  VirtualProtect(reinterpret_cast<void*>(page), kPageSize, PAGE_READWRITE, &previous);
  gSet.store(false);
  gPage.store(0);
}

}  // namespace sim::game
