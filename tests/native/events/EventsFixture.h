#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "events/StaticObjects.h"
#include "fixtures/WorldFixture.h"
#include "gamedata/FormIds.h"
#include "host/RuntimeBinding.h"
#include "log/IDebugLog.h"
#include "plugin/PluginGlobals.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/script/ScriptMachine.h"

// The set-up's line when the plugin's file is not in the mod list, as printed.
inline std::string NotActiveLine() {
  return std::string("warning: ") + kPluginFileName + " is not active.\n";
}

// A game with the base game's file and the plugin's, the race keyword, the marker, a running
// controller quest with one alias, and an actor of the watched kind. With no log file open, the
// plugin's log lines show on standard output only.
class EventsTest : public fixtures::WorldTest {
 protected:
  void SetUp() override {
    fixtures::WorldTest::SetUp();
    gDebugLog.Close();
    sim::ResetDispatchers();
    sim::TheScript().Reset();
    baseline_ = sim::TheScript().Balances();
    fixtures::LoadOrder({kBaseGameFileName, kPluginFileName});
    keyword = world.NewForm(world.IdIn(kBaseGameFileName, kKeywordLocalId));
    marker = world.NewForm(world.IdIn(kPluginFileName, kMarkerLocalId));
    quest = world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), 1);
    watchedRace = fixtures::RaceWithKeywords({keyword});
    actor = fixtures::ActorWithRace(watchedRace);
  }

  void TearDown() override {
    EXPECT_THAT(sim::TheScript().Errors(), ::testing::IsEmpty());
    EXPECT_EQ(sim::TheScript().Balances(), baseline_);
  }

  // The setup sink on the magic-effect dispatcher, as after load.
  void Load() { gRuntime.AddSink(gRuntime.magicEffectDispatcher, &TheSetupSink()); }

  // Delivers a magic-effect event; gives what the plugin printed meanwhile.
  std::string MagicEffect(const void* event = nullptr) {
    ::testing::internal::CaptureStdout();
    sim::Deliver(gRuntime.magicEffectDispatcher, event);
    return ::testing::internal::GetCapturedStdout();
  }

  // Runs the set-up and forgets what it saw, so a case sees only what its combat events do.
  void Installed() {
    Load();
    MagicEffect();
    world.seen = {};
  }

  void Combat(Actor* source, std::uint32_t state = 1) {
    TESCombatEvent event{source, nullptr, state};
    sim::Deliver(gRuntime.combatDispatcher, &event);
  }

  std::vector<sim::QueuedEvent> Queued() const { return sim::TheScript().Events(); }

  static ObjectHandle TargetHandle(const TESQuest* q) {
    return sim::Script::HandleOf(q->aliases[0], 137);
  }

  TESForm* keyword = nullptr;
  TESForm* marker = nullptr;
  TESQuest* quest = nullptr;
  TESRace* watchedRace = nullptr;
  Actor* actor = nullptr;

 private:
  sim::ScriptBalances baseline_;
};

// Calls a sink's slot 1 as the game's dispatcher does, for its result.
template <class Event>
std::uint32_t CallHandleEvent(BSTEventSink<Event>* sink, const void* event) {
  using Fn = std::uint32_t(VK_THISCALL*)(void*, const void*, void*);
  Fn const* vtable = *reinterpret_cast<Fn const* const*>(sink);
  return vtable[1](sink, event, nullptr);
}

// The same, with what the plugin printed meanwhile.
template <class Event>
std::string PrintedByHandleEvent(BSTEventSink<Event>* sink, const void* event,
                                 std::uint32_t* result) {
  ::testing::internal::CaptureStdout();
  *result = CallHandleEvent(sink, event);
  return ::testing::internal::GetCapturedStdout();
}
