#pragma once
#include "host/Forms.h"
#include "host/Script.h"

// Turns an actor into an object value naming its script object, found or created and bound. The
// destination ends as none, or holding the object with one lock reference of its own.
void PackActorValue(ScriptRegistry* registry, ScriptValue* destination, Actor* actor);
