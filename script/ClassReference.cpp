#include "script/ClassReference.h"

#include <atomic>

#include "host/RuntimeBinding.h"

void AddClassReference(ScriptClassInfo* classInfo) {
  std::atomic_ref<std::uint32_t>(classInfo->refCount).fetch_add(1);
}

bool ReleaseClassReference(ScriptClassInfo* classInfo) {
  if (std::atomic_ref<std::uint32_t>(classInfo->refCount).fetch_sub(1) != 1) return false;
  gRuntime.DestroyClassInfo(classInfo);
  gRuntime.FormHeapFree(gRuntime.formHeap, classInfo, 0);
  return true;
}
