#pragma once
#include "host/Forms.h"
#include "host/Script.h"
#include "host/Services.h"
#include "script/ClassReference.h"
#include "script/ScopedValue.h"
#include "script/ScriptObjectLock.h"

// PackActorValue and its steps are inline, as they run for every script event sent; creating an
// object is the rare case and stays out of line.
namespace packing {

// CreateScriptObject into the caller's slot, and the binding of what it made to the actor.
void CreateObject(ScriptRegistry* registry, HandlePolicy* policy, ScriptClassInfo* classInfo,
                  Actor* actor, ScriptObject** slot);

// The actor class record, kept alive by the registry's own reference once the lookup's is given
// back; none when there is none, or when the lookup's reference was the last.
inline ScriptClassInfo* ActorClass(ScriptRegistry* registry) {
  ScriptClassInfo* slot = nullptr;
  const bool found = GetClassForType(registry, kFormTypeActor, &slot);
  ScriptClassInfo* const classInfo = slot;
  if (found && classInfo && ReleaseClassReference(classInfo)) return nullptr;
  return classInfo;
}

// The actor's script object with one lock reference for the caller, or none.
inline ScriptObject* FindOrCreateObject(ScriptRegistry* registry, ScriptClassInfo* classInfo,
                                        Actor* actor) {
  HandlePolicy* policy = GetHandlePolicy(registry);
  const ObjectHandle handle = CreateHandle(policy, kFormTypeActor, actor);
  ScriptObject* object = nullptr;
  if (FindScriptObject(registry, handle, classInfo->name, &object)) return object;
  CreateObject(registry, policy, classInfo, actor, &object);
  return object;
}

// Stores the object in the destination with a lock reference of its own, if the destination
// takes an object of the class. An object whose count is at its top takes no further reference,
// as the game's own lookup refuses one there: the destination is left none rather than hold a
// reference nobody counted.
inline void StoreObject(ScriptValue* destination, ScriptClassInfo* classInfo,
                        ScriptObject* object) {
  const ScopedValue typed(reinterpret_cast<std::uintptr_t>(classInfo), 0);
  gRuntime.AssignValue(destination, typed.get());
  if (ReadScriptType(destination->type) != ScriptType::kObject) return;
  gRuntime.DestroyValue(destination);
  if (!LockScriptObject(object)) [[unlikely]] {
    destination->type = ScriptType::kNone;
    destination->data = 0;
    return;
  }
  destination->data = reinterpret_cast<std::uintptr_t>(object);
}

}  // namespace packing

// Turns an actor into an object value naming its script object, found or created and bound. The
// destination ends as none, or holding the object with one lock reference of its own.
[[gnu::always_inline]] inline void PackActorValue(ScriptRegistry* registry,
                                                  ScriptValue* destination, Actor* actor) {
  gRuntime.DestroyValue(destination);
  destination->type = ScriptType::kNone;
  destination->data = 0;
  if (!actor) return;

  ScriptClassInfo* classInfo = packing::ActorClass(registry);
  if (!classInfo) return;
  ScriptObject* object = packing::FindOrCreateObject(registry, classInfo, actor);
  if (!object) return;

  packing::StoreObject(destination, classInfo, object);
  if (UnlockScriptObject(object) == 0) {
    gRuntime.DestroyScriptObject(object);
    gRuntime.FormHeapFree(gRuntime.formHeap, object, 0);
  }
}
