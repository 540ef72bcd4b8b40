#include "gamedata/Marker.h"

#include "gamedata/AddedForms.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

// The id stored, or, when the file is not found, whatever another call may have stored meanwhile.
static FormId ResolveMarkerFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFile);
  if (index == kModNotFound) return LoadFormId(gPluginGlobals.markerFormId);
  const FormId id = MakeFormId(index, kMarkerLocalId);
  StoreFormId(gPluginGlobals.markerFormId, id);
  return id;
}

bool ActorHasMarker(const Actor* actor) {
  const std::uint32_t count = actor->addedForms.count;
  // Resolved before the list is looked at, so that an actor without added forms fills it too.
  FormId marker = LoadFormId(gPluginGlobals.markerFormId);
  if (marker == 0) marker = ResolveMarkerFormId();
  for (std::uint32_t i = 0; i < count; ++i) {
    const TESForm* form = AddedFormAt(actor->addedForms, i);
    if (form && form->formId == marker) return true;
  }
  return false;
}
