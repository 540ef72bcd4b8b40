#pragma once
#include "host/Forms.h"

// Whether the actor carries the plugin's marker form among its added forms, by FormId.
bool ActorHasMarker(const Actor* actor);
