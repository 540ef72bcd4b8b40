/*
 * Sets up small simulated games in which a combat event takes a chosen way through the handler,
 * and delivers events to them. Each builder first clears the plugin's globals and the simulated
 * host, then puts one sink on the combat dispatcher and returns the event for it. The next build
 * resets the world that the event's actor came from, so an event is to be delivered before another
 * game is built.
 */
#include "bench/CombatGame.h"

#include "events/StaticObjects.h"
#include "gamedata/FormIds.h"
#include "gamedata/RaceKeyword.h"
#include "host/RuntimeBinding.h"
#include "plugin/PluginGlobals.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/script/ScriptMachine.h"
#include "sim/world/World.h"

namespace {

// Returns without reading the event, so a delivery to it costs the dispatcher's work and one
// virtual call.
struct EmptySink final : BSTEventSink<TESCombatEvent> {
  VK_THISCALL std::uint32_t HandleEvent(const TESCombatEvent*,
                                        EventDispatcher<TESCombatEvent>*) override {
    return 0;
  }
};
EmptySink emptySink;

// TESNPC and TESForm are unrelated structs here, so the NPC is passed as a base form by
// reinterpretation; the handler gets it back through the run-time cast.
Actor* ActorOf(sim::World& world, TESRace* race) {
  return world.NewActor(reinterpret_cast<TESForm*>(world.NewNpc(race)));
}

void ResetHost() {
  // Also clears the cached marker and quest ids, so the first event that gets as far as needing
  // them walks the mod list again.
  gPluginGlobals = PluginGlobals{};
  sim::ResetDispatchers();
  sim::TheWorld().Reset();
  sim::TheWorld().keepSeen = false;
  sim::TheScript().Reset();
  sim::ScriptTuning& tuning = sim::TheScript().tuning();
  tuning.keepCalls = false;
  tuning.keepEvents = false;
  tuning.lingerInHandleRefs = false;
}

}  // namespace

const char* PathName(CombatPath path) {
  switch (path) {
    case CombatPath::kNoActor:
      return "no_actor";
    case CombatPath::kNotAnNpc:
      return "not_an_npc";
    case CombatPath::kRaceWithoutKeyword:
      return "race_without_keyword";
    case CombatPath::kMarkerPresent:
      return "marker_present";
    case CombatPath::kQuestNotRunning:
      return "quest_not_running";
    case CombatPath::kAccepted:
      return "accepted";
  }
  // Reached only by a value outside the enumeration. Without a default case, compilers can warn
  // when a new path has no name.
  return "?";
}

TESCombatEvent BuildCombatGame(CombatPath path) {
  ResetHost();
  sim::World& world = sim::TheWorld();
  // Both files are added before IdIn is asked for ids, since the top byte of an id is its file's
  // position in the list: at position 1, the marker's 0x3883 becomes 0x01003883.
  world.AddModFile(kBaseGameFileName);
  world.AddModFile(kPluginFileName);
  TESForm* keyword = world.NewForm(world.IdIn(kBaseGameFileName, kKeywordLocalId));
  TESForm* marker = world.NewForm(world.IdIn(kPluginFileName, kMarkerLocalId));
  TESQuest* quest = world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), 1);
  TESRace* watched = world.NewRace();
  // Races carry a handful of keywords; the watched one is last.
  world.GiveKeywords(watched, {world.NewForm(0x00000101), world.NewForm(0x00000102), keyword});
  TESRace* other = world.NewRace();
  // Neither form is the keyword, so RaceHasKeyword compares both before it gives up.
  world.GiveKeywords(other, {world.NewForm(0x00000103), world.NewForm(0x00000104)});

  // What the setup sink installs, without its log lines.
  gPluginGlobals.keywordFormId = ResolveKeywordFormId();
  gRuntime.AddSink(gRuntime.combatDispatcher, &TheCombatHandler());

  Actor* actor = nullptr;
  switch (path) {
    case CombatPath::kNoActor:
      break;
    case CombatPath::kNotAnNpc:
      actor = world.NewActor(world.NewForm(0x00000200));
      break;
    case CombatPath::kRaceWithoutKeyword:
      actor = ActorOf(world, other);
      break;
    case CombatPath::kMarkerPresent:
      actor = ActorOf(world, watched);
      // The marker stands second, so the scan passes over one other form before it matches.
      world.SetAddedForms(actor, {world.NewForm(0x00000300), marker});
      break;
    case CombatPath::kQuestNotRunning:
      actor = ActorOf(world, watched);
      // Clears the running bit, so the event passes the race and marker tests and ends at
      // IsRunning.
      quest->flags = 0;
      break;
    case CombatPath::kAccepted:
      // As in a running game, the actor's script object exists, held by the game.
      actor = ActorOf(world, watched);
      sim::TheScript().AddObject(actor, 1);
      break;
  }
  return TESCombatEvent{actor, nullptr, 1};
}

TESCombatEvent BuildEmptySinkGame() {
  ResetHost();
  gRuntime.AddSink(gRuntime.combatDispatcher, &emptySink);
  // The null source does no harm here, as the sink never looks at it.
  return TESCombatEvent{nullptr, nullptr, 1};
}

void DeliverCombat(const TESCombatEvent& event) { sim::Deliver(gRuntime.combatDispatcher, &event); }
