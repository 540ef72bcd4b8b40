/*
 * On its first event, looks for the plugin's file in the mod list and, if it is there, stores the
 * keyword id and adds the combat handler to its dispatcher.
 */
#include "events/MagicEffectApplyEventHandler.h"

#include "events/StaticObjects.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "gamedata/RaceKeyword.h"
#include "host/Services.h"
#include "plugin/LogMessage.h"
#include "plugin/PluginGlobals.h"

std::uint32_t MagicEffectApplyEventHandler::HandleEvent(
    const TESMagicEffectApplyEvent*, EventDispatcher<TESMagicEffectApplyEvent>*) {
  if (FindModEntry(FirstModNode(TheDataHandler()), kPluginFileName)) {
    LogMessage("registers papyrus");
    // Stored before the handler is added, so it never runs without the id in place.
    StoreFormId(gPluginGlobals.keywordFormId, ResolveKeywordFormId());
    gRuntime.AddSink(gRuntime.combatDispatcher, &TheCombatHandler());
    LogMessage("registers events");
  } else {
    LogMessage("warning: %s is not active.", kPluginFileName);
  }
  // Done in both cases, so a missing file is warned of once and not looked for again.
  gRuntime.RemoveSink(gRuntime.magicEffectDispatcher, this);
  return 0;
}
