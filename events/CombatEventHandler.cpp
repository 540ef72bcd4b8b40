#include "events/CombatEventHandler.h"

#include "events/StaticObjects.h"
#include "gamedata/ControllerQuest.h"
#include "gamedata/Marker.h"
#include "gamedata/RaceKeyword.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"
#include "script/NativeArguments2.h"

namespace {

bool IsRunning(const TESQuest& quest) {
  return (quest.flags & kQuestRunning) && !(quest.flags & kQuestStopping) && quest.state == 0;
}

}  // namespace

std::uint32_t CombatEventHandler::HandleEvent(const TESCombatEvent* event,
                                              EventDispatcher<TESCombatEvent>*) {
  Actor* actor = event->source;
  if (!actor) return 0;
  if (LoadFormId(gPluginGlobals.keywordFormId) == 0) return 0;
  auto* npc = static_cast<const TESNPC*>(
      gRuntime.RuntimeDynamicCast(actor->baseForm, 0, gRuntime.formType, gRuntime.npcType, 0));
  if (!npc) return 0;
  if (!RaceHasKeyword(npc)) return 0;
  if (ActorHasMarker(actor)) return 0;
  auto* quest = reinterpret_cast<const TESQuest*>(GetControllerQuest());
  if (!quest) return 0;
  if (!IsRunning(*quest)) return 0;
  if (quest->aliasCount == 0) return 0;
  const BGSBaseAlias* target = quest->aliases[0];

  ScriptRegistry* registry = TheScriptRegistry();
  ObjectHandle handle = CreateHandle(GetHandlePolicy(registry), kFormTypeEventTarget, target);
  NativeArguments2<Actor*, unsigned long> args(actor, event->state);
  QueueEvent(registry, handle, &TheEventName(), &args);
  return 0;
}
