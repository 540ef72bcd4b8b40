#include "gamedata/Marker.h"

#include "gamedata/AddedForms.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

static void ResolveMarkerFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFile);
  if (index != kModNotFound) gPluginGlobals.markerFormId = MakeFormId(index, kMarkerLocalId);
}

bool ActorHasMarker(const Actor* actor) {
  const std::uint32_t count = actor->addedForms.count;
  // Resolved before the list is looked at, so that an actor without added forms fills it too.
  if (gPluginGlobals.markerFormId == 0) ResolveMarkerFormId();
  const FormId marker = gPluginGlobals.markerFormId;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TESForm* form = AddedFormAt(actor->addedForms, i);
    if (form && form->formId == marker) return true;
  }
  return false;
}
