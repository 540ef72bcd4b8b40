/*
 * Checks how a file's place in the game's load order is found, and how that place ends up in the
 * controller quest's form id. The fixture builds a mod list in a simulated world, and two walks
 * run over it: one counts positions from the data handler, the other returns the entry itself,
 * starting at the first node. The same cases go through both walks because they treat nodes
 * without an entry differently. The last group loads 300 files to check the positions around 255.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/WorldFixture.h"
#include "gamedata/ControllerQuest.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "plugin/PluginGlobals.h"

namespace {

using fixtures::LoadOrder;
using fixtures::ModSlot;
using fixtures::NoEntry;

// Holds one wanted answer for each walk, as they can differ: for {NoEntry(), kPluginFileName} the
// position is 0xFF while the entry is node 1.
struct WalkCase {
  const char* name;
  std::vector<ModSlot> loadOrder;
  const char* wanted;
  int index;  // 0xFF: not found
  int entry;  // node that FindModEntry gives; -1: none
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class ModListWalks : public fixtures::WorldTest, public testing::WithParamInterface<WalkCase> {};

// The plugin's file's name as the cases need it changed.
std::string SwappedCase(std::string name) {
  for (char& c : name) {
    // 0x20 is the bit that tells ASCII upper case from lower ('A' 0x41, 'a' 0x61), so the XOR
    // swaps case; outside the letters it would turn one character into another.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) c ^= 0x20;
  }
  return name;
}
// WalkCase keeps only c_str() pointers into these strings, so they have to live as long as the
// cases do.
const std::string kPluginSwapped = SwappedCase(kPluginFileName);
const std::string kPluginLonger = std::string(kPluginFileName) + "2";
// sizeof also counts the terminator, so taking off 2 drops the last character: a 5-byte array
// holding "abcd" would give "abc".
const std::string kPluginShorter(kPluginFileName, sizeof kPluginFileName - 2);

// The position walk ends at the first node without an entry; the entry walk passes over it.
TEST_P(ModListWalks, FindPositionAndEntry) {
  const WalkCase& c = GetParam();
  // One element per node, counting nodes without an entry, so that c.entry can index it directly.
  std::vector<ModEntry*> entries = LoadOrder(c.loadOrder);
  EXPECT_EQ(FindModIndex(world.TheDataHandler(), c.wanted), c.index);
  const ModEntry* expected = c.entry < 0 ? nullptr : entries[c.entry];
  EXPECT_EQ(FindModEntry(FirstModNode(world.TheDataHandler()), c.wanted), expected);
}

// Two cases keep case folding to ASCII letters: 0xC9 and 0xE9, or '[' 0x5B and '{' 0x7B, are 0x20
// apart as well, yet must not compare equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModListWalks,
    testing::Values(
        WalkCase{"SecondFile", {kBaseGameFileName, kPluginFileName}, kPluginFileName, 1, 1},
        WalkCase{"FirstFile", {kPluginFileName, kBaseGameFileName}, kPluginFileName, 0, 0},
        WalkCase{"Absent", {kBaseGameFileName, "Update.esm"}, kPluginFileName, 0xFF, -1},
        WalkCase{"EmptyList", {}, kPluginFileName, 0xFF, -1},
        WalkCase{"FirstNodeWithoutEntry", {NoEntry(), kPluginFileName}, kPluginFileName, 0xFF, 1},
        WalkCase{"FirstNodeWithoutEntryHidesEveryName",
                 {NoEntry(), kBaseGameFileName},
                 kBaseGameFileName,
                 0xFF,
                 1},
        WalkCase{"EntrylessNodeEndsThePositionWalk",
                 {kBaseGameFileName, NoEntry(), kPluginFileName},
                 kPluginFileName,
                 0xFF,
                 2},
        WalkCase{"BeforeAnEntrylessNode", {kBaseGameFileName, NoEntry()}, kBaseGameFileName, 0, 0},
        WalkCase{
            "AsciiCaseIgnored", {kBaseGameFileName, kPluginSwapped.c_str()}, kPluginFileName, 1, 1},
        WalkCase{"LatinLettersNotFolded", {"Velk\xC9rn.esp"}, "Velk\xE9rn.esp", 0xFF, -1},
        WalkCase{"NonLettersTwentyApartDiffer", {"[Velkarn]@.esp"}, "{Velkarn}`.esp", 0xFF, -1},
        WalkCase{"WantedNameLonger", {kPluginShorter.c_str()}, kPluginFileName, 0xFF, -1},
        WalkCase{"WantedNameShorter", {kPluginLonger.c_str()}, kPluginFileName, 0xFF, -1},
        WalkCase{"FirstOfTwoSameNamesWins",
                 {kBaseGameFileName, kPluginFileName, kPluginSwapped.c_str()},
                 kPluginFileName,
                 1,
                 1}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

using ModList = fixtures::WorldTest;

TEST_F(ModList, WithoutDataHandlerNoFileIsFound) {
  EXPECT_EQ(FindModIndex(nullptr, kBaseGameFileName), 0xFF);
  EXPECT_EQ(FindModEntry(nullptr, kBaseGameFileName), nullptr);
}

// Positions above 255 do not fit a form id's prefix; counted in 8 bits they would wrap onto
// another file's position.
class LongModList : public fixtures::WorldTest, public testing::WithParamInterface<int> {
 protected:
  ModEntry* LoadThreeHundredWithPluginAt(int position) {
    ModEntry* plugin = nullptr;
    for (int i = 0; i < 300; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "File%03d.esp", i);
      ModEntry* entry = world.AddModFile(i == position ? kPluginFileName : name);
      if (i == position) plugin = entry;
    }
    return plugin;
  }
};

TEST_P(LongModList, FileAtPosition255OrBeyondIsNotFound) {
  const int position = GetParam();
  const ModEntry* plugin = LoadThreeHundredWithPluginAt(position);
  // 255 can't be told from the not-found value 0xFF, so 254 is the last usable position. Cut to 8
  // bits, 256 would read as 0, 257 as 1 and 299 as 43.
  const int expected = position < 255 ? position : 0xFF;
  EXPECT_EQ(FindModIndex(world.TheDataHandler(), kPluginFileName), expected);
  EXPECT_EQ(FindModEntry(FirstModNode(world.TheDataHandler()), kPluginFileName), plugin);

  TESForm* quest = GetControllerQuest();
  if (position < 255) {
    EXPECT_EQ(gPluginGlobals.controllerQuestId, MakeFormId(position, kControllerQuestLocalId));
  } else {
    // A file that is not found must stop the quest search before the form lookup, or an id with
    // prefix 0xFF would be asked for.
    EXPECT_EQ(quest, nullptr);
    EXPECT_EQ(gPluginGlobals.controllerQuestId, 0u);
    EXPECT_TRUE(world.seen.lookups.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, LongModList, testing::Values(254, 255, 256, 257, 299),
                         [](const testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
