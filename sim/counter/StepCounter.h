#pragma once
// Counts the instructions one module executes while a call runs on this thread: the thread runs
// single-stepped (trap flag and a vectored exception handler), and each step whose address lies
// inside the module's image counts. Nothing else in the process may single-step meanwhile.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace sim::game {

class StepCounter {
 public:
  explicit StepCounter(HMODULE module);
  ~StepCounter();
  StepCounter(const StepCounter&) = delete;
  StepCounter& operator=(const StepCounter&) = delete;

  // Runs `call` single-stepped. Returns the instructions executed inside the module; their
  // offsets from its base, in the order run, are in Trace() afterwards.
  std::uint64_t Count(const std::function<void()>& call);
  const std::vector<std::uint32_t>& Trace() const { return trace_; }

 private:
  static LONG CALLBACK OnStep(EXCEPTION_POINTERS* info);

  std::uintptr_t base_;
  std::uintptr_t size_;
  std::vector<std::uint32_t> trace_;
  void* handler_;
};

}  // namespace sim::game
