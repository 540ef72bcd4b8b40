/*
 * Checks how GetControllerQuest reaches the quest: it makes the id from the plugin file's position
 * in the mod list and the local id, keeps that id in gPluginGlobals.controllerQuestId, and looks
 * the form up by it. An id of 0 there means not yet known, so the list is walked again. The ids
 * recorded in world.seen.lookups show when a call asked for the form and when it gave up before
 * asking.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/WorldFixture.h"
#include "gamedata/ControllerQuest.h"
#include "gamedata/FormIds.h"
#include "plugin/PluginGlobals.h"

namespace {

using fixtures::LoadOrder;
using fixtures::NoEntry;
using testing::ElementsAre;

using ControllerQuest = fixtures::WorldTest;

// At position 0 the id is just the local id, 0x3884, which is not 0 and so cannot be mistaken for
// an id not yet known.
TEST_F(ControllerQuest, FileAtPositionZeroGivesANonZeroIdThatStaysCached) {
  LoadOrder({kPluginFileName, kBaseGameFileName});
  TESQuest* quest = world.NewQuest(MakeFormId(0, kControllerQuestLocalId), 1);

  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_EQ(gPluginGlobals.controllerQuestId, MakeFormId(0, kControllerQuestLocalId));

  // The cached id serves even once the list no longer shows the file.
  LoadOrder({kBaseGameFileName});
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(MakeFormId(0, kControllerQuestLocalId),
                                              MakeFormId(0, kControllerQuestLocalId)));
}

TEST_F(ControllerQuest, IdTakesTheFilePosition) {
  LoadOrder({kBaseGameFileName, "Update.esm", kPluginFileName});
  // The quest has no aliases here: finding it does not depend on them.
  TESQuest* quest = world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), 0);

  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(MakeFormId(2, kControllerQuestLocalId)));
}

// While the file is absent nothing is looked up and every call walks the list again.
TEST_F(ControllerQuest, AbsentFileGivesNoneWithoutLookupUntilItAppears) {
  // The file is listed, but behind a node without an entry, and this walk ends there, so the file
  // counts as absent. The setup sink's search passes over such a node and finds the file.
  LoadOrder({kBaseGameFileName, NoEntry(), kPluginFileName});
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(gPluginGlobals.controllerQuestId, 0u);
  EXPECT_TRUE(world.seen.lookups.empty());

  LoadOrder({kBaseGameFileName, kPluginFileName});
  TESQuest* quest = world.NewQuest(MakeFormId(1, kControllerQuestLocalId), 1);
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(MakeFormId(1, kControllerQuestLocalId)));
}

TEST_F(ControllerQuest, WithoutDataHandlerGivesNoneWithoutLookup) {
  world.RemoveDataHandler();
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_TRUE(world.seen.lookups.empty());
}

// The form is not kept: a lookup that yields none gives none, and the next call asks again.
TEST_F(ControllerQuest, LookupYieldingNoneKeepsTheIdAndAsksAgain) {
  LoadOrder({kBaseGameFileName, kPluginFileName});
  // The file is listed but no quest has been made yet, so the id is worked out and only the lookup
  // comes back empty.
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(gPluginGlobals.controllerQuestId, MakeFormId(1, kControllerQuestLocalId));

  TESQuest* quest = world.NewQuest(MakeFormId(1, kControllerQuestLocalId), 1);
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(MakeFormId(1, kControllerQuestLocalId),
                                              MakeFormId(1, kControllerQuestLocalId)));
}

}  // namespace
