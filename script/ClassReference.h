#pragma once
#include <atomic>

#include "host/Script.h"

// Runs the record's destroy operation and frees its memory, for whoever dropped the last
// reference.
void DestroyClassRecord(ScriptClassInfo* classInfo);

// References on the script machine's class records, counted with interlocked operations.
inline void AddClassReference(ScriptClassInfo* classInfo) {
  std::atomic_ref<std::uint32_t>(classInfo->refCount).fetch_add(1);
}

// Gives back one reference; whoever drops the last destroys and frees the record. True when the
// record is gone.
inline bool ReleaseClassReference(ScriptClassInfo* classInfo) {
  if (std::atomic_ref<std::uint32_t>(classInfo->refCount).fetch_sub(1) != 1) return false;
  DestroyClassRecord(classInfo);
  return true;
}
