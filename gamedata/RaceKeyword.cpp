#include "gamedata/RaceKeyword.h"

#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"

FormId ResolveKeywordFormId() {
  const ModIndex index = FindModIndex(TheDataHandler(), kBaseGameFile);
  if (index != kModNotFound) {
    StoreFormId(gPluginGlobals.lastKeywordFormId, MakeFormId(index, kKeywordLocalId));
  }
  return LoadFormId(gPluginGlobals.lastKeywordFormId);
}

static const BGSKeywordForm* KeywordComponentOf(TESRace* race) {
  return static_cast<const BGSKeywordForm*>(
      gRuntime.RuntimeDynamicCast(race, 0, gRuntime.raceType, gRuntime.keywordComponentType, 0));
}

bool RaceHasKeyword(const TESNPC* npc) {
  if (!npc) return false;
  const FormId keywordId = LoadFormId(gPluginGlobals.keywordFormId);
  if (keywordId == 0) return false;
  TESRace* race = npc->race;
  if (!race) return false;
  const BGSKeywordForm* component = KeywordComponentOf(race);
  if (!component || !component->keywords) return false;
  // Asked anew each time: form pointers are never kept between calls.
  const TESForm* keyword = gRuntime.LookupFormById(keywordId);
  for (std::uint32_t i = 0; i < component->count; ++i) {
    const TESForm* form = component->keywords[i];
    if (form && form == keyword) return true;
  }
  return false;
}
