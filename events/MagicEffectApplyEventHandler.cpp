#include "events/MagicEffectApplyEventHandler.h"

#include "events/StaticObjects.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "host/Services.h"
#include "plugin/LogMessage.h"
#include "plugin/PluginGlobals.h"

std::uint32_t MagicEffectApplyEventHandler::HandleEvent(
    const TESMagicEffectApplyEvent*, EventDispatcher<TESMagicEffectApplyEvent>*) {
  DataHandler* dataHandler = TheDataHandler();
  const ModListNode* modList = dataHandler ? &dataHandler->modList : nullptr;
  if (FindModEntry(modList, "Velkarn.esp")) {
    LogMessage("registers papyrus");
    // Stored before the handler is added, so it never runs without the id in place.
    gPluginGlobals.keywordFormId = ResolveKeywordFormId();
    gRuntime.AddSink(gRuntime.combatDispatcher, &TheCombatHandler());
    LogMessage("registers events");
  } else {
    LogMessage("warning: Velkarn.esp is not active.");
  }
  gRuntime.RemoveSink(gRuntime.magicEffectDispatcher, this);
  return 0;
}
