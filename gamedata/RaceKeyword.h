#pragma once
#include "host/Forms.h"
#include "host/Types.h"

// The race keyword's FormId from a fresh walk of the mod list; when the base game's file is not
// there, the id of the last walk that found it (0 if none did).
FormId ResolveKeywordFormId();

// Whether the race of the NPC base carries the installed keyword form, by form pointer.
bool RaceHasKeyword(const TESNPC* npc);
