#pragma once
#include "gamedata/AddedForms.h"
#include "host/Forms.h"
#include "plugin/PluginGlobals.h"

// The marker's id from a walk of the mod list, stored; when the plugin's file has no position,
// whatever another call may have stored meanwhile, most often 0.
FormId ResolveMarkerFormId();

// Whether the actor carries the plugin's marker form among its added forms, by FormId.
inline bool ActorHasMarker(const Actor* actor) {
  const std::uint32_t count = actor->addedForms.count;
  // Resolved before the list is looked at, so that an actor without added forms fills it too.
  FormId marker = LoadFormId(gPluginGlobals.markerFormId);
  if (marker == 0) marker = ResolveMarkerFormId();
  return AddedFormsHold(actor->addedForms, count, marker);
}
