#pragma once
#include "host/Forms.h"
#include "host/RuntimeBinding.h"
#include "host/Types.h"

// The race keyword's FormId from a fresh walk of the mod list; when the base game's file is not
// there, the id of the last walk that found it (0 if none did).
FormId ResolveKeywordFormId();

// Whether the race of the NPC base carries the installed keyword, by form pointer. The caller
// has read `keywordId` from keywordFormId and found it set, and knows the base is an NPC base.
// A none element of the race's array is passed over, so a lookup that yields none matches
// nothing.
inline bool RaceHasKeyword(const TESNPC& npc, FormId keywordId) {
  TESRace* race = npc.race;
  if (!race) return false;
  const auto* component = static_cast<const BGSKeywordForm*>(
      gRuntime.RuntimeDynamicCast(race, 0, gRuntime.raceType, gRuntime.keywordComponentType, 0));
  if (!component) return false;
  TESForm* const* keywords = component->keywords;
  if (!keywords) return false;
  const std::uint32_t count = component->count;
  // Asked anew each time: form pointers are never kept between calls.
  const TESForm* keyword = gRuntime.LookupFormById(keywordId);
  if (!keyword) return false;
  // From the last element down: the order does not change the answer, and the count left is the
  // loop's only variable.
  std::uint32_t left = count;
  if (left == 0) return false;
  do {
    if (keywords[left - 1] == keyword) return true;
  } while (--left != 0);
  return false;
}
