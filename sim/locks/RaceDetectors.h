#pragma once
// What the simulated host tells valgrind's race detectors, helgrind and DRD, about its own
// synchronisation, in the native build made for them (VK_RACE_ANNOTATIONS); elsewhere nothing.
// Both tools understand the client requests of valgrind/helgrind.h.
#include <cstddef>

#ifdef VK_RACE_ANNOTATIONS
#include <valgrind/helgrind.h>
#endif

namespace sim {

#ifdef VK_RACE_ANNOTATIONS
inline void TellLockCreated(void* lock) { ANNOTATE_RWLOCK_CREATE(lock); }
inline void TellLockDestroyed(void* lock) { ANNOTATE_RWLOCK_DESTROY(lock); }
inline void TellLockAcquired(void* lock) { ANNOTATE_RWLOCK_ACQUIRED(lock, 1); }
inline void TellLockReleased(void* lock) { ANNOTATE_RWLOCK_RELEASED(lock, 1); }
// A word that every thread reads and writes with atomic operations only, which the tools do not
// model: they leave it alone until it is given back.
inline void TellAtomicWord(void* word, std::size_t size) {
  VALGRIND_HG_DISABLE_CHECKING(word, size);
}
inline void TellAtomicWordGone(void* word, std::size_t size) {
  VALGRIND_HG_ENABLE_CHECKING(word, size);
}
#else
inline void TellLockCreated(void*) {}
inline void TellLockDestroyed(void*) {}
inline void TellLockAcquired(void*) {}
inline void TellLockReleased(void*) {}
inline void TellAtomicWord(void*, std::size_t) {}
inline void TellAtomicWordGone(void*, std::size_t) {}
#endif

}  // namespace sim
