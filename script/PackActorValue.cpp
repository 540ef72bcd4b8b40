/*
 * Creates a script object by class name and binds it to the actor, skipping the binding when the
 * registry reports failure or leaves the slot null.
 */
#include "script/PackActorValue.h"

#include "script/BindScriptObject.h"

void packing::CreateObject(ScriptRegistry* registry, HandlePolicy* policy,
                           ScriptClassInfo* classInfo, Actor* actor, ScriptObject** slot) {
  if (!CreateScriptObject(registry, &classInfo->name, slot)) return;
  if (*slot) BindScriptObject(policy, slot, actor, registry);
}
