#include "gamedata/RaceKeyword.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"

FormId ResolveKeywordFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kBaseGameFile);
  if (index != kModNotFound) {
    StoreFormId(gPluginGlobals.lastKeywordFormId, MakeFormId(index, kKeywordLocalId));
  }
  return LoadFormId(gPluginGlobals.lastKeywordFormId);
}
