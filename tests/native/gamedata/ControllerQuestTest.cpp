#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/WorldFixture.h"
#include "gamedata/ControllerQuest.h"
#include "plugin/PluginGlobals.h"

namespace {

using fixtures::LoadOrder;
using fixtures::NoEntry;
using testing::ElementsAre;

using ControllerQuest = fixtures::WorldTest;

TEST_F(ControllerQuest, FileAtPositionZeroGivesANonZeroIdThatStaysCached) {
  LoadOrder({"Velkarn.esp", "Skyrim.esm"});
  TESQuest* quest = world.NewQuest(0x00003884, 1);

  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_EQ(gPluginGlobals.controllerQuestId, 0x00003884u);

  // The cached id serves even once the list no longer shows the file.
  LoadOrder({"Skyrim.esm"});
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(0x00003884u, 0x00003884u));
}

TEST_F(ControllerQuest, IdTakesTheFilePosition) {
  LoadOrder({"Skyrim.esm", "Update.esm", "Velkarn.esp"});
  TESQuest* quest = world.NewQuest(world.IdIn("Velkarn.esp", 0x3884), 0);

  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(0x02003884u));
}

// While the file is absent nothing is looked up and every call walks the list again.
TEST_F(ControllerQuest, AbsentFileGivesNoneWithoutLookupUntilItAppears) {
  LoadOrder({"Skyrim.esm", NoEntry(), "Velkarn.esp"});
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(gPluginGlobals.controllerQuestId, 0u);
  EXPECT_TRUE(world.seen.lookups.empty());

  LoadOrder({"Skyrim.esm", "Velkarn.esp"});
  TESQuest* quest = world.NewQuest(0x01003884, 1);
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(0x01003884u));
}

TEST_F(ControllerQuest, WithoutDataHandlerGivesNoneWithoutLookup) {
  world.RemoveDataHandler();
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_TRUE(world.seen.lookups.empty());
}

// The form is not kept: a lookup that yields none gives none, and the next call asks again.
TEST_F(ControllerQuest, LookupYieldingNoneKeepsTheIdAndAsksAgain) {
  LoadOrder({"Skyrim.esm", "Velkarn.esp"});
  EXPECT_EQ(GetControllerQuest(), nullptr);
  EXPECT_EQ(gPluginGlobals.controllerQuestId, 0x01003884u);

  TESQuest* quest = world.NewQuest(0x01003884, 1);
  EXPECT_EQ(GetControllerQuest(), reinterpret_cast<TESForm*>(quest));
  EXPECT_THAT(world.seen.lookups, ElementsAre(0x01003884u, 0x01003884u));
}

}  // namespace
