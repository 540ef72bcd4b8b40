#pragma once
#include "host/Forms.h"
#include "host/Script.h"

// Binds a newly created script object to the actor's handle, if the handle suits the object's
// class. A refused or failed binding is silent; the object is used unbound.
void BindScriptObject(HandlePolicy* policy, ScriptObject** slot, Actor* actor,
                      ScriptRegistry* registry);
