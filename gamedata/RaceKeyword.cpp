/*
 * Works out the keyword's id from the position of the base game's file, keeping the last one found
 * to fall back on.
 */
#include "gamedata/RaceKeyword.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

FormId ResolveKeywordFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kBaseGameFileName);
  if (index != kModNotFound) {
    StoreFormId(gPluginGlobals.lastKeywordFormId, MakeFormId(index, kKeywordLocalId));
  }
  return LoadFormId(gPluginGlobals.lastKeywordFormId);
}
