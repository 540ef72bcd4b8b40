#pragma once
// The simulated host's own short locks. Spinning, because the win32 thread model of the Windows
// build has no std::mutex; yielding, never Sleep, so that the plugin's Sleep calls are its own.
// The race detectors are told that it is a lock, and its flag is its own business.
#include <atomic>

#include "sim/locks/RaceDetectors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace sim {

inline void YieldThread() {
#ifdef _WIN32
  SwitchToThread();
#else
  sched_yield();
#endif
}

class SpinLock {
 public:
  SpinLock() {
    TellLockCreated(this);
    TellAtomicWord(&flag_, sizeof flag_);
  }
  ~SpinLock() {
    TellAtomicWordGone(&flag_, sizeof flag_);
    TellLockDestroyed(this);
  }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) YieldThread();
    TellLockAcquired(this);
  }
  void unlock() {
    TellLockReleased(this);
    flag_.clear(std::memory_order_release);
  }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class Locked {
 public:
  explicit Locked(SpinLock& lock) : lock_(lock) { lock_.lock(); }
  ~Locked() { lock_.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SpinLock& lock_;
};

}  // namespace sim
