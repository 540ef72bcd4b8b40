#include "gamedata/ControllerQuest.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

TESForm* GetControllerQuest() {
  FormId id = LoadFormId(gPluginGlobals.controllerQuestId);
  if (id != 0) return gRuntime.LookupFormById(id);
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFile);
  if (index != kModNotFound) {
    id = MakeFormId(index, kControllerQuestLocalId);
    StoreFormId(gPluginGlobals.controllerQuestId, id);
    return gRuntime.LookupFormById(id);
  }
  // Another thread may have resolved the id since the test above.
  id = LoadFormId(gPluginGlobals.controllerQuestId);
  if (id == 0) return nullptr;
  return gRuntime.LookupFormById(id);
}
