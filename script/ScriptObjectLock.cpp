#include "script/ScriptObjectLock.h"

#include <windows.h>

#include <atomic>

#include "host/Services.h"

namespace {

constexpr std::uint32_t kLastYieldingWait = 10000;

// Yields for a call's first 10001 waits, then sleeps.
void Wait(std::uint32_t& spins) {
  if (spins <= kLastYieldingWait) {
    Sleep(0);
    ++spins;
  } else {
    Sleep(1);
  }
}

HandlePolicy* GlobalHandlePolicy() { return *gRuntime.globalHandlePolicy; }

// Runs one transition of the lock word: `next` maps a plain count to the value to swap in, or to
// the same count when the word is to be left alone. `crossing` runs while the word is busy, before
// the new count ends the busy state. Returns the count the word was swapped from.
template <class Next, class Crossing>
std::uint32_t Transition(ScriptObject* object, Next next, Crossing crossing) {
  std::atomic_ref<std::uint32_t> word(object->lockWord);
  std::uint32_t spins = 0;
  for (;;) {
    std::uint32_t count = word.load(std::memory_order_relaxed);
    if (count & kLockBusy) {
      Wait(spins);
      continue;
    }
    const std::uint32_t wanted = next(count);
    if (wanted == count) return count;
    if (!word.compare_exchange_strong(count, wanted)) continue;
    if (wanted & kLockBusy) {
      crossing(object->handleLow, object->handleHigh);
      // Only this thread writes a busy word, so an ordinary store ends it.
      word.store(wanted == kLockRising ? 2 : 1, std::memory_order_release);
    }
    return count;
  }
}

// The whole protocol, from any count. Kept out of the two operations below, whose common case
// then saves no registers for the calls made here.
[[gnu::noinline]] bool LockFromAnyCount(ScriptObject* object) {
  const std::uint32_t from = Transition(
      object,
      [](std::uint32_t count) {
        if (count == kLockCountMax) return count;
        return count == 1 ? kLockRising : count + 1;
      },
      [](std::uint32_t low, std::uint32_t high) { AddHandleRef(GlobalHandlePolicy(), low, high); });
  return from != kLockCountMax;
}

[[gnu::noinline]] std::uint32_t UnlockFromAnyCount(ScriptObject* object) {
  const std::uint32_t from = Transition(
      object,
      [](std::uint32_t count) {
        if (count == 0) return count;
        return count == 2 ? kLockFalling : count - 1;
      },
      [](std::uint32_t low, std::uint32_t high) {
        ReleaseHandleRef(GlobalHandlePolicy(), low, high);
      });
  return from == 0 ? kUnlockRefused : from - 1;
}

}  // namespace

// The common case first: a count of 2 or more that moves by one, neither crossing between 1 and
// 2 nor meeting a bound, in one exchange. Anything else, a failed exchange included, goes through
// the whole protocol, which reads the word afresh.
bool LockScriptObject(ScriptObject* object) {
  std::atomic_ref<std::uint32_t> word(object->lockWord);
  std::uint32_t count = word.load(std::memory_order_relaxed);
  if (count - 2 < kLockCountMax - 2 && word.compare_exchange_strong(count, count + 1)) [[likely]] {
    return true;
  }
  return LockFromAnyCount(object);
}

std::uint32_t UnlockScriptObject(ScriptObject* object) {
  std::atomic_ref<std::uint32_t> word(object->lockWord);
  std::uint32_t count = word.load(std::memory_order_relaxed);
  if (count - 3 < kLockBusy - 3 && word.compare_exchange_strong(count, count - 1)) [[likely]] {
    return count - 1;
  }
  return UnlockFromAnyCount(object);
}
