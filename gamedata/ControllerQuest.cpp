#include "gamedata/ControllerQuest.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

TESForm* GetControllerQuest() {
  if (gPluginGlobals.controllerQuestId != 0) {
    return gRuntime.LookupFormById(gPluginGlobals.controllerQuestId);
  }
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFile);
  if (index != kModNotFound) {
    gPluginGlobals.controllerQuestId = MakeFormId(index, kControllerQuestLocalId);
    return gRuntime.LookupFormById(gPluginGlobals.controllerQuestId);
  }
  // Another thread may have resolved the id since the test above.
  if (gPluginGlobals.controllerQuestId == 0) return nullptr;
  return gRuntime.LookupFormById(gPluginGlobals.controllerQuestId);
}
