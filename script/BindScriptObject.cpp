/*
 * Ties a script object to an actor's handle. The registry supplies the type id of the object's
 * class, the handle policy makes the handle, and the binding goes ahead only if the two fit.
 */
#include "script/BindScriptObject.h"

#include "host/Services.h"
#include "script/ClassReference.h"

namespace {

// A handle that is of the class's type, or the invalid handle, which the bind policy accepts.
bool Qualifies(HandlePolicy* policy, std::uint32_t typeId, ObjectHandle handle) {
  return IsHandleOfType(policy, typeId, handle) || handle == GetInvalidHandle(policy);
}

void BindToHandle(HandlePolicy* policy, ScriptObject** slot, ScriptClassInfo* classInfo,
                  Actor* actor, ScriptRegistry* registry) {
  std::uint32_t typeId = 0;
  if (!GetTypeIdForClass(registry, &classInfo->name, &typeId)) return;
  const ObjectHandle handle = CreateHandle(policy, kFormTypeActor, actor);
  if (!Qualifies(policy, typeId, handle)) return;
  gRuntime.BindObject(GetBindPolicy(registry), slot, HandleLow(handle), HandleHigh(handle));
}

}  // namespace

void BindScriptObject(HandlePolicy* policy, ScriptObject** slot, Actor* actor,
                      ScriptRegistry* registry) {
  // Kept in a local so that the reference is added to and released from the same record, whatever
  // the binding does to the slot.
  ScriptClassInfo* classInfo = (*slot)->classInfo;
  if (!classInfo) return;
  // Keeps the record alive while its name is being looked up. The early returns in BindToHandle
  // come back here, so the release below runs for them too.
  AddClassReference(classInfo);
  BindToHandle(policy, slot, classInfo, actor, registry);
  ReleaseClassReference(classInfo);
}
