/*
 * Turns a combat event into a script event on the controller quest. HandleEvent drops the event at
 * the first test that fails; one that passes them all goes to SendCombatEvent, which makes the
 * handle, the arguments and the name, and queues them. The ids it works from are kept in the
 * plugin's globals, while the forms are looked up anew.
 */
#include "events/CombatEventHandler.h"

#include "events/StaticObjects.h"
#include "gamedata/ControllerQuest.h"
#include "gamedata/Marker.h"
#include "gamedata/RaceKeyword.h"
#include "host/Services.h"
#include "plugin/PluginGlobals.h"
#include "script/NativeArguments2.h"

namespace {

// The stopping bit rules a quest out even while the running bit is set: flags 0x0081 fail, and
// 0x0001 passes if state is 0.
bool IsRunning(const TESQuest& quest) {
  return (quest.flags & (kQuestRunning | kQuestStopping)) == kQuestRunning && quest.state == 0;
}

void SendCombatEvent(Actor* actor, std::uint32_t state, const BGSBaseAlias* target) {
  ScriptRegistry* registry = TheScriptRegistry();
  const ObjectHandle handle = CreateHandle(GetHandlePolicy(registry), kFormTypeEventTarget, target);
  const NativeArguments2<Actor*, unsigned long> args(actor, state);
  // Built on the first send, after the handle; should the game's construction raise, the game's
  // unwind ends `args` on its way out.
  const FixedString& name = TheEventName(args);
  QueueEvent(registry, handle, &name, &args);
}

}  // namespace

std::uint32_t CombatEventHandler::HandleEvent(const TESCombatEvent* event,
                                              EventDispatcher<TESCombatEvent>*) {
  Actor* actor = event->source;
  if (!actor) return 0;
  const FormId keywordId = LoadFormId(gPluginGlobals.keywordFormId);
  // Still 0 when the base game's file was not found at setup.
  if (keywordId == 0) return 0;
  auto* npc = static_cast<const TESNPC*>(
      gRuntime.RuntimeDynamicCast(actor->baseForm, 0, gRuntime.formType, gRuntime.npcType, 0));
  if (!npc) return 0;
  if (!RaceHasKeyword(*npc, keywordId)) return 0;
  if (ActorHasMarker(actor)) return 0;
  auto* quest = reinterpret_cast<const TESQuest*>(GetControllerQuest());
  if (!quest) return 0;
  if (!IsRunning(*quest)) return 0;
  // Keeps the read of aliases[0] inside the array.
  if (quest->aliasCount == 0) return 0;
  SendCombatEvent(actor, event->state, quest->aliases[0]);
  return 0;
}
