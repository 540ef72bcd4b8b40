#pragma once
// The simulated machine's Sleep counts its calls by argument, so tests can check how the plugin
// waits.
#include <cstdint>

namespace sim {

struct SleepCalls {
  std::uint64_t zero = 0;   // Sleep(0): the rest of the time slice given up
  std::uint64_t one = 0;    // Sleep(1)
  std::uint64_t other = 0;  // any other length
};

SleepCalls TheSleepCalls();
void ResetSleepCalls();

// Runs on every call, on the sleeping thread, after the call is counted: a test can change what
// the plugin waits on. None to remove it.
using SleepHook = void (*)(unsigned long milliseconds, void* context);
void OnSleep(SleepHook hook, void* context);

}  // namespace sim
