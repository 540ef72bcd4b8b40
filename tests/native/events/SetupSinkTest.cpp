/*
 * Drives the setup sink with magic-effect events and checks the run that follows: it looks for the
 * plugin's file in the mod list, stores the keyword's id, adds the combat handler and takes itself
 * off its dispatcher. Load() has to come before MagicEffect(), or no sink is listed to receive the
 * event. A case that needs another mod list sets it before the delivery, because the run reads the
 * list then.
 */
#include <cstring>

#include "EventsFixture.h"
#include "gamedata/FormIds.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using SetupSinkTest = EventsTest;

TEST_F(SetupSinkTest, WithThePluginFileInstallsTheCombatHandlerAndRetires) {
  Load();
  EXPECT_EQ(MagicEffect(), "registers papyrus\nregisters events\n");
  EXPECT_EQ(gPluginGlobals.keywordFormId, MakeFormId(0, kKeywordLocalId));
  EXPECT_THAT(sim::SinksOf(gRuntime.combatDispatcher), ElementsAre(&TheCombatHandler()));
  EXPECT_THAT(sim::SinksOf(gRuntime.magicEffectDispatcher), IsEmpty());
  // The first Add is Load()'s own; after it the handler goes in before the setup sink comes out.
  EXPECT_THAT(
      sim::SinkCalls(),
      ElementsAre(
          sim::SinkCall{sim::SinkCallKind::Add, gRuntime.magicEffectDispatcher, &TheSetupSink()},
          sim::SinkCall{sim::SinkCallKind::Add, gRuntime.combatDispatcher, &TheCombatHandler()},
          sim::SinkCall{sim::SinkCallKind::Remove, gRuntime.magicEffectDispatcher,
                        &TheSetupSink()}));
}

TEST_F(SetupSinkTest, WithoutThePluginFileOnlyWarnsAndRetires) {
  fixtures::LoadOrder({kBaseGameFileName, "Other.esp"});
  Load();
  EXPECT_EQ(MagicEffect(), NotActiveLine());
  EXPECT_EQ(gPluginGlobals.keywordFormId, 0u);
  EXPECT_THAT(sim::SinksOf(gRuntime.combatDispatcher), IsEmpty());
  EXPECT_THAT(sim::SinksOf(gRuntime.magicEffectDispatcher), IsEmpty());
  EXPECT_THAT(world.seen.lookups, IsEmpty());
}

// The id is in place before the handler is added: an event that another thread delivers the
// moment the handler is listed, before the set-up has gone on, is already sent.
TEST_F(SetupSinkTest, TheCombatHandlerSeesTheKeywordIdFromTheMomentItIsAdded) {
  const TESCombatEvent event{actor, nullptr, 7};
  sim::DeliverWhenAdded(gRuntime.combatDispatcher, &event);
  Load();
  // The combat event is delivered inside this call, as the handler is added, so the one queued
  // event can only come from there.
  MagicEffect();
  const auto queued = sim::TheScript().Events();
  ASSERT_THAT(queued, SizeIs(1));
  EXPECT_EQ(queued[0].values[1].data, 7u);
}

// The entry walk passes over nodes without an entry, so the file still counts as active.
TEST_F(SetupSinkTest, FindsThePluginFileBehindANodeWithoutEntry) {
  fixtures::LoadOrder({kBaseGameFileName, fixtures::NoEntry(), kPluginFileName});
  Load();
  EXPECT_EQ(MagicEffect(), "registers papyrus\nregisters events\n");
}

// The plugin's file alone decides whether the handler is installed; the keyword's id, which needs
// the base game's file, stays 0.
TEST_F(SetupSinkTest, WithoutTheBaseGameFileInstallsAHandlerThatSendsNothing) {
  fixtures::LoadOrder({kPluginFileName});
  Load();
  EXPECT_EQ(MagicEffect(), "registers papyrus\nregisters events\n");
  EXPECT_EQ(gPluginGlobals.keywordFormId, 0u);
  EXPECT_THAT(sim::SinksOf(gRuntime.combatDispatcher), ElementsAre(&TheCombatHandler()));
  world.seen = {};
  Combat(actor);
  EXPECT_THAT(world.seen.casts, IsEmpty());
  EXPECT_THAT(Queued(), IsEmpty());
}

TEST_F(SetupSinkTest, ADeliveryAgainRepeatsTheWholeRun) {
  Load();
  MagicEffect();
  // The extra file moves the base game's from position 0 to 1, so the second run has to work the
  // id out anew.
  fixtures::LoadOrder({"Other.esm", kBaseGameFileName, kPluginFileName});
  Load();
  EXPECT_EQ(MagicEffect(), "registers papyrus\nregisters events\n");
  EXPECT_EQ(gPluginGlobals.keywordFormId, MakeFormId(1, kKeywordLocalId));
  // Adding does not look for an earlier entry, so two runs list the handler twice.
  EXPECT_THAT(sim::SinksOf(gRuntime.combatDispatcher),
              ElementsAre(&TheCombatHandler(), &TheCombatHandler()));
  EXPECT_THAT(sim::SinksOf(gRuntime.magicEffectDispatcher), IsEmpty());
}

// The record is only a signal: whatever it holds, the run is the same, and the result is 0.
TEST_F(SetupSinkTest, IgnoresTheEventRecordAndReturnsZero) {
  unsigned char record[64];
  std::memset(record, 0xFF, sizeof record);
  std::uint32_t result = 1;
  // Calls the sink directly, without Load(), so the second pass runs the same way although the
  // first has already retired the sink.
  for (const void* event : {static_cast<const void*>(nullptr), static_cast<const void*>(record)}) {
    EXPECT_EQ(PrintedByHandleEvent(&TheSetupSink(), event, &result),
              "registers papyrus\nregisters events\n");
    EXPECT_EQ(result, 0u);
  }
  fixtures::LoadOrder({});
  result = 1;
  EXPECT_EQ(PrintedByHandleEvent(&TheSetupSink(), record, &result), NotActiveLine());
  EXPECT_EQ(result, 0u);
}

// A missing data handler ends as a list without the file does, in the warning.
TEST_F(SetupSinkTest, NoDataHandlerMeansThePluginFileIsNotActive) {
  world.RemoveDataHandler();
  Load();
  EXPECT_EQ(MagicEffect(), NotActiveLine());
}

}  // namespace
