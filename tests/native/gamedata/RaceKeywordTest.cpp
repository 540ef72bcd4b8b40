/*
 * Checks how the keyword's form id is made from the load order and how a race is searched for a
 * keyword. The id comes from the base game file's position, and an id found earlier is kept for
 * when the file is gone. The search takes an NPC's race, casts it to its keyword component, looks
 * the keyword form up by id and compares pointers along the array. The simulated world records
 * casts and lookups, so the tests can tell at which step a search stopped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "fixtures/WorldFixture.h"
#include "gamedata/FormIds.h"
#include "gamedata/RaceKeyword.h"
#include "plugin/PluginGlobals.h"
#include "sim/runtime/Places.h"

namespace {

using fixtures::LoadOrder;
using fixtures::NoEntry;
using testing::ElementsAre;

using KeywordResolution = fixtures::WorldTest;

TEST_F(KeywordResolution, IdTakesTheFilePosition) {
  LoadOrder({kBaseGameFileName, kPluginFileName});
  EXPECT_EQ(ResolveKeywordFormId(), MakeFormId(0, kKeywordLocalId));
  // Loading again replaces the first order: the file moves from position 0 to 2, and the id's
  // prefix follows it.
  LoadOrder({"Update.esm", "Dawn.esm", kBaseGameFileName});
  EXPECT_EQ(ResolveKeywordFormId(), MakeFormId(2, kKeywordLocalId));
  EXPECT_EQ(gPluginGlobals.lastKeywordFormId, MakeFormId(2, kKeywordLocalId));
  EXPECT_TRUE(world.seen.lookups.empty());
}

TEST_F(KeywordResolution, NeverFoundGivesZero) {
  // The entryless first node ends the position walk, so the file behind it is not found; the
  // result is then 0, not an id with prefix 0xFF.
  LoadOrder({NoEntry(), kBaseGameFileName});
  EXPECT_EQ(ResolveKeywordFormId(), 0u);
  world.RemoveDataHandler();
  EXPECT_EQ(ResolveKeywordFormId(), 0u);
}

TEST_F(KeywordResolution, FoundOnceThenAbsentGivesTheFirstId) {
  LoadOrder({"Update.esm", kBaseGameFileName});
  EXPECT_EQ(ResolveKeywordFormId(), MakeFormId(1, kKeywordLocalId));
  // This order lacks the file, yet the id made for position 1 comes back in place of zero.
  LoadOrder({"Update.esm"});
  EXPECT_EQ(ResolveKeywordFormId(), MakeFormId(1, kKeywordLocalId));
}

enum class Kw { Keyword, Other, None, SameIdCopy };

struct RaceCase {
  const char* name;
  std::vector<Kw> keywords;
  bool expected;
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class RaceKeyword : public fixtures::WorldTest {
 protected:
  static constexpr FormId kKeywordId = MakeFormId(0, kKeywordLocalId);
  void SetUp() override {
    WorldTest::SetUp();
    LoadOrder({kBaseGameFileName, kPluginFileName});
    // Both forms have the same id and the later one is what a lookup returns, so the copy has to
    // be made first; swapped, the KeywordAlone case would fail.
    copy = world.NewForm(kKeywordId);
    keyword = world.NewForm(kKeywordId);  // the one the lookup gives
    other = world.NewForm(0x00013746);
  }
  TESRace* RaceWith(const std::vector<Kw>& kws) {
    std::vector<TESForm*> forms;
    for (Kw k : kws) {
      forms.push_back(k == Kw::Keyword      ? keyword
                      : k == Kw::Other      ? other
                      : k == Kw::SameIdCopy ? copy
                                            : nullptr);
    }
    return fixtures::RaceWithKeywords(forms);
  }
  // Needs exactly one cast recorded since the last clearing; the ASSERT also guards the read of
  // casts[0].
  void ExpectOneCastOf(const TESRace* race) {
    const sim::Places& places = sim::ThePlaces();
    ASSERT_EQ(world.seen.casts.size(), 1u);
    const sim::CastCall& cast = world.seen.casts[0];
    EXPECT_EQ(cast.object, race);
    EXPECT_EQ(cast.from, places.raceType);
    EXPECT_EQ(cast.to, places.keywordComponentType);
    EXPECT_EQ(cast.zero, 0);
    EXPECT_EQ(cast.zero2, 0);
  }
  TESForm* keyword = nullptr;
  TESForm* copy = nullptr;
  TESForm* other = nullptr;
};

class RaceKeywords : public RaceKeyword, public testing::WithParamInterface<RaceCase> {};

// Form pointers are compared, with the keyword looked up on each call.
TEST_P(RaceKeywords, ScansTheRaceKeywordsByPointer) {
  const RaceCase& c = GetParam();
  TESRace* race = RaceWith(c.keywords);
  Actor* actor = fixtures::ActorWithRace(race);
  EXPECT_EQ(RaceHasKeyword(*fixtures::NpcOf(actor), kKeywordId), c.expected);
  ExpectOneCastOf(race);
  EXPECT_THAT(world.seen.lookups, ElementsAre(kKeywordId));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceKeywords,
    testing::Values(
        RaceCase{"KeywordAlone", {Kw::Keyword}, true},
        RaceCase{"KeywordLast", {Kw::Other, Kw::Other, Kw::Keyword}, true},
        RaceCase{"NoneElementsPassedOver", {Kw::None, Kw::Other, Kw::None, Kw::Keyword}, true},
        RaceCase{"OtherKeywordsOnly", {Kw::Other, Kw::None}, false},
        RaceCase{"SameIdOnAnotherFormDoesNotMatch", {Kw::SameIdCopy}, false}),
    [](const testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

TEST_F(RaceKeyword, CountBoundsTheScan) {
  TESRace* race = world.NewRace();
  // The keyword sits at index 1 but the count is 1, so the scan must end after index 0.
  world.GiveKeywords(race, {other, keyword})->count = 1;
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(race)), kKeywordId));
  world.GiveKeywords(race, {keyword})->count = 0;
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(race)), kKeywordId));
}

TEST_F(RaceKeyword, LookupYieldingNoneNeverMatches) {
  world.Forget(kKeywordId);
  // The null slots equal a null lookup result, so a plain pointer comparison would report a match
  // here.
  TESRace* race = RaceWith({Kw::None, Kw::Keyword, Kw::None});
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(race)), kKeywordId));
  EXPECT_THAT(world.seen.lookups, ElementsAre(kKeywordId));
}

TEST_F(RaceKeyword, LookupAskedOnEveryCall) {
  TESNPC* npc = fixtures::NpcOf(fixtures::ActorWithRace(RaceWith({Kw::Keyword})));
  EXPECT_TRUE(RaceHasKeyword(*npc, kKeywordId));
  // The second call repeats the lookup, so no form pointer from the first is reused.
  EXPECT_TRUE(RaceHasKeyword(*npc, kKeywordId));
  EXPECT_THAT(world.seen.lookups, ElementsAre(kKeywordId, kKeywordId));
}

TEST_F(RaceKeyword, NpcWithoutRaceIsNotCast) {
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(nullptr)), kKeywordId));
  EXPECT_TRUE(world.seen.casts.empty());
  EXPECT_TRUE(world.seen.lookups.empty());
}

TEST_F(RaceKeyword, RaceWithoutComponentOrArrayIsNotLookedUp) {
  TESRace* bare = world.NewRace();
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(bare)), kKeywordId));
  ExpectOneCastOf(bare);

  // The records are cleared because ExpectOneCastOf wants a total of one cast, and the first race
  // has used it.
  world.seen = {};
  TESRace* noArray = world.NewRace();
  // The count claims two keywords with no array behind it, so the count alone must not start the
  // scan.
  world.GiveKeywords(noArray, {})->count = 2;
  EXPECT_FALSE(RaceHasKeyword(*fixtures::NpcOf(fixtures::ActorWithRace(noArray)), kKeywordId));
  ExpectOneCastOf(noArray);
  EXPECT_TRUE(world.seen.lookups.empty());
}

}  // namespace
