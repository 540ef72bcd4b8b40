#pragma once
#include "host/Forms.h"
#include "host/RuntimeBinding.h"
#include "plugin/PluginGlobals.h"

// GetControllerQuest while the id is not cached: walks the mod list for it.
TESForm* ResolveControllerQuest();

// The controller quest as the game's lookup gives it, or none while the plugin's file is not
// in the mod list. The id is cached; the form is looked up anew on every call.
inline TESForm* GetControllerQuest() {
  const FormId id = LoadFormId(gPluginGlobals.controllerQuestId);
  if (id != 0) return gRuntime.LookupFormById(id);
  return ResolveControllerQuest();
}
