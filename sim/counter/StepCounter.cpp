#include "sim/counter/StepCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace sim::game {
namespace {

constexpr std::uint32_t kTrapFlag = 0x100;
// Room for the longest call counted; the handler must not allocate.
constexpr std::size_t kTraceRoom = 1 << 20;

StepCounter* gCounting = nullptr;
DWORD gThread = 0;
std::atomic<bool> gArmed{false};

std::uintptr_t ImageSize(HMODULE module) {
  auto* base = reinterpret_cast<const unsigned char*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

}  // namespace

StepCounter::StepCounter(HMODULE module)
    : base_(reinterpret_cast<std::uintptr_t>(module)), size_(ImageSize(module)) {
  trace_.reserve(kTraceRoom);
  handler_ = AddVectoredExceptionHandler(1, OnStep);
}

StepCounter::~StepCounter() { RemoveVectoredExceptionHandler(handler_); }

// Each step lands here after one instruction has run, with the address of the next; the trap
// flag is set again for it until the counter is disarmed.
LONG CALLBACK StepCounter::OnStep(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
    return EXCEPTION_CONTINUE_SEARCH;
  if (gCounting == nullptr || GetCurrentThreadId() != gThread) return EXCEPTION_CONTINUE_SEARCH;
  StepCounter& self = *gCounting;
  const std::uintptr_t offset = info->ContextRecord->Eip - self.base_;
  if (offset < self.size_) {
    if (self.trace_.size() == kTraceRoom) {
      std::fprintf(stderr, "step counter: more than %zu steps inside the module\n", kTraceRoom);
      std::abort();
    }
    self.trace_.push_back(static_cast<std::uint32_t>(offset));
  }
  if (gArmed.load()) {
    info->ContextRecord->EFlags |= kTrapFlag;
  } else {
    info->ContextRecord->EFlags &= ~kTrapFlag;
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

std::uint64_t StepCounter::Count(const std::function<void()>& call) {
  trace_.clear();
  gCounting = this;
  gThread = GetCurrentThreadId();
  gArmed.store(true);
  // The first step comes after the instruction that follows the flag's setting.
  __builtin_ia32_writeeflags_u32(__builtin_ia32_readeflags_u32() | kTrapFlag);
  call();
  gArmed.store(false);
  // One more step may still come in; it finds the counter disarmed and ends the stepping.
  __builtin_ia32_writeeflags_u32(__builtin_ia32_readeflags_u32() & ~kTrapFlag);
  gCounting = nullptr;
  return trace_.size();
}

}  // namespace sim::game
