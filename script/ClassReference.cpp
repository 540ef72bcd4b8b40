/*
 * Destroys a class record's contents before freeing the memory they lie in.
 */
#include "script/ClassReference.h"

#include "host/RuntimeBinding.h"

void DestroyClassRecord(ScriptClassInfo* classInfo) {
  gRuntime.DestroyClassInfo(classInfo);
  gRuntime.FormHeapFree(gRuntime.formHeap, classInfo, 0);
}
