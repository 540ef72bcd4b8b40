/*
 * Builds the quest's id from the position of the plugin's file and stores it, so that
 * GetControllerQuest can skip the walk next time.
 */
#include "gamedata/ControllerQuest.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"

TESForm* ResolveControllerQuest() {
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFileName);
  if (index != kModNotFound) {
    // With the file at position 5, 0x3884 becomes 0x05003884.
    const FormId id = MakeFormId(index, kControllerQuestLocalId);
    StoreFormId(gPluginGlobals.controllerQuestId, id);
    return gRuntime.LookupFormById(id);
  }
  // Another thread may have resolved the id since the caller's test.
  const FormId id = LoadFormId(gPluginGlobals.controllerQuestId);
  if (id == 0) return nullptr;
  return gRuntime.LookupFormById(id);
}
