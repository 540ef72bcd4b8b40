#include "script/PackActorValue.h"

#include "host/Services.h"
#include "script/BindScriptObject.h"
#include "script/ClassReference.h"
#include "script/ScopedValue.h"
#include "script/ScriptObjectLock.h"

namespace {

// The actor class record, kept alive by the registry's own reference once the lookup's is given
// back; none when there is none, or when the lookup's reference was the last.
ScriptClassInfo* ActorClass(ScriptRegistry* registry) {
  ScriptClassInfo* classInfo = nullptr;
  if (GetClassForType(registry, kFormTypeActor, &classInfo) && classInfo) {
    if (ReleaseClassReference(classInfo)) return nullptr;
  }
  return classInfo;
}

// The actor's script object with one lock reference for the caller, or none.
ScriptObject* FindOrCreateObject(ScriptRegistry* registry, ScriptClassInfo* classInfo,
                                 Actor* actor) {
  HandlePolicy* policy = GetHandlePolicy(registry);
  const ObjectHandle handle = CreateHandle(policy, kFormTypeActor, actor);
  ScriptObject* object = nullptr;
  if (FindScriptObject(registry, handle, classInfo->name, &object)) return object;
  if (CreateScriptObject(registry, &classInfo->name, &object)) {
    if (!object) return nullptr;
    BindScriptObject(policy, &object, actor, registry);
  }
  return object;
}

// Stores the object in the destination with a lock reference of its own, if the destination
// takes an object of the class.
void StoreObject(ScriptValue* destination, ScriptClassInfo* classInfo, ScriptObject* object) {
  const ScopedValue typed(reinterpret_cast<std::uintptr_t>(classInfo), 0);
  gRuntime.AssignValue(destination, typed.get());
  if (ReadScriptType(destination->type) != ScriptType::kObject) return;
  gRuntime.DestroyValue(destination);
  LockScriptObject(object);
  destination->data = reinterpret_cast<std::uintptr_t>(object);
}

}  // namespace

void PackActorValue(ScriptRegistry* registry, ScriptValue* destination, Actor* actor) {
  gRuntime.DestroyValue(destination);
  destination->type = ScriptType::kNone;
  destination->data = 0;
  if (!actor) return;

  ScriptClassInfo* classInfo = ActorClass(registry);
  if (!classInfo) return;
  ScriptObject* object = FindOrCreateObject(registry, classInfo, actor);
  if (!object) return;

  StoreObject(destination, classInfo, object);
  if (UnlockScriptObject(object) == 0) {
    gRuntime.DestroyScriptObject(object);
    gRuntime.FormHeapFree(gRuntime.formHeap, object, 0);
  }
}
