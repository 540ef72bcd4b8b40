/*
 * Builds the marker's id from the position of the plugin's file and stores it, so later
 * ActorHasMarker calls skip the walk.
 */
#include "gamedata/Marker.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"

FormId ResolveMarkerFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kPluginFileName);
  if (index == kModNotFound) return LoadFormId(gPluginGlobals.markerFormId);
  const FormId id = MakeFormId(index, kMarkerLocalId);
  StoreFormId(gPluginGlobals.markerFormId, id);
  return id;
}
