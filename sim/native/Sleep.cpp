// The simulated machine's Sleep for native builds: counted, then yielding or sleeping as Windows
// would.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sim/native/SleepCalls.h"

namespace {

std::atomic<std::uint64_t> zeroCalls;
std::atomic<std::uint64_t> oneCalls;
std::atomic<std::uint64_t> otherCalls;
std::atomic<sim::SleepHook> hook;
std::atomic<void*> hookContext;

}  // namespace

extern "C" void Sleep(DWORD milliseconds) {
  (milliseconds == 0 ? zeroCalls : milliseconds == 1 ? oneCalls : otherCalls).fetch_add(1);
  // Loaded once into h, so removing the hook from another thread cannot make it null between the
  // test and the call.
  if (sim::SleepHook h = hook.load()) h(milliseconds, hookContext.load());
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

namespace sim {

// Three separate loads: calls made meanwhile on other threads may show in one count and not in
// another.
SleepCalls TheSleepCalls() { return {zeroCalls.load(), oneCalls.load(), otherCalls.load()}; }

void ResetSleepCalls() {
  zeroCalls = 0;
  oneCalls = 0;
  otherCalls = 0;
}

void OnSleep(SleepHook h, void* context) {
  // The context goes in before the hook, so a thread that finds a newly set hook also finds its
  // context.
  hookContext = context;
  hook = h;
}

}  // namespace sim
