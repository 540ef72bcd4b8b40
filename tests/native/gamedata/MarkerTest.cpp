#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "fixtures/WorldFixture.h"
#include "gamedata/FormIds.h"
#include "gamedata/Marker.h"
#include "plugin/PluginGlobals.h"

namespace {

using fixtures::LoadOrder;

constexpr FormId kMarkerId =
    MakeFormId(1, kMarkerLocalId);  // kPluginFileName second in the load order

enum class Element { Marker, Other, None };
enum class Shape { Array, Single, NoData };

struct MarkerCase {
  const char* name;
  Shape shape;
  std::vector<Element> elements;
  std::uint32_t count;
  bool expected;
  std::uint32_t otherBits = 0;  // set in the allocation word beside what the shape sets there
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ActorMarker : public fixtures::WorldTest, public testing::WithParamInterface<MarkerCase> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadOrder({kBaseGameFileName, kPluginFileName});
    // Looked up nowhere: the test compares ids, so the marker need not be findable.
    marker = world.NewForm(kMarkerId);
    world.Forget(kMarkerId);
    other = world.NewForm(0x01000D62);
    // Read as an array by mistake, the single element's own words would point at the marker.
    reinterpret_cast<TESForm**>(other)[1] = marker;
    reinterpret_cast<TESForm**>(other)[2] = marker;
  }
  TESForm* FormFor(Element e) {
    return e == Element::Marker ? marker : e == Element::Other ? other : nullptr;
  }
  Actor* ActorFor(const MarkerCase& c) {
    Actor* actor = fixtures::ActorWithRace(nullptr);
    std::vector<TESForm*> forms;
    for (Element e : c.elements) forms.push_back(FormFor(e));
    if (c.shape == Shape::Single) {
      world.SetSingleAddedForm(actor, forms.at(0), c.count);
    } else {
      world.SetAddedForms(actor, forms);
      if (c.shape == Shape::NoData) actor->addedForms.data = nullptr;
      actor->addedForms.count = c.count;
    }
    actor->addedForms.allocation |= c.otherBits;
    return actor;
  }
  TESForm* marker = nullptr;
  TESForm* other = nullptr;
};

using E = Element;

TEST_P(ActorMarker, ScansAddedFormsByFormId) {
  const MarkerCase& c = GetParam();
  Actor* actor = ActorFor(c);
  EXPECT_EQ(ActorHasMarker(actor), c.expected);
  EXPECT_EQ(gPluginGlobals.markerFormId, kMarkerId);
  EXPECT_TRUE(world.seen.lookups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActorMarker,
    testing::Values(
        MarkerCase{"Empty", Shape::Array, {}, 0, false},
        MarkerCase{"MarkerAmongOthers", Shape::Array, {E::Other, E::Marker, E::Other}, 3, true},
        MarkerCase{"OthersOnly", Shape::Array, {E::Other, E::Other}, 2, false},
        MarkerCase{"NoneElementsPassedOver", Shape::Array, {E::None, E::None, E::Marker}, 3, true},
        MarkerCase{"CountBoundsTheScan", Shape::Array, {E::Other, E::Marker}, 1, false},
        MarkerCase{"NoDataWord", Shape::NoData, {E::Marker, E::Marker}, 2, false},
        MarkerCase{"SingleMarker", Shape::Single, {E::Marker}, 1, true},
        MarkerCase{"SingleMarkerCountThree", Shape::Single, {E::Marker}, 3, true},
        MarkerCase{
            "SingleOtherCountThreeYieldsNothingPastZero", Shape::Single, {E::Other}, 3, false},
        MarkerCase{"SingleCountZero", Shape::Single, {E::Marker}, 0, false},
        // Bit 31 alone tells the shape, whatever the allocation word's other bits hold.
        MarkerCase{"SingleAmongOtherBits", Shape::Single, {E::Marker}, 1, true, 0x00000005},
        MarkerCase{"SingleOtherWithEveryBitSet", Shape::Single, {E::Other}, 3, false, 0x7FFFFFFF},
        MarkerCase{
            "ArrayWithEveryBitButBit31", Shape::Array, {E::Other, E::Marker}, 2, true, 0x7FFFFFFF}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

// The id rests on FormIds alone: another form object with the marker's id matches too.
TEST_F(ActorMarker, SameIdOnAnotherFormMatches) {
  Actor* actor = fixtures::ActorWithRace(nullptr, {world.NewForm(kMarkerId)});
  EXPECT_TRUE(ActorHasMarker(actor));
}

TEST_F(ActorMarker, CachedIdSparesTheWalk) {
  Actor* actor = fixtures::ActorWithRace(nullptr, {marker});
  EXPECT_TRUE(ActorHasMarker(actor));
  LoadOrder({kBaseGameFileName});
  EXPECT_TRUE(ActorHasMarker(actor));
}

// Without the file the scan compares with 0, and the next call walks the list again.
TEST_F(ActorMarker, AbsentFileScansWithZeroAndRetries) {
  LoadOrder({kBaseGameFileName});
  Actor* actor = fixtures::ActorWithRace(nullptr, {marker, other});
  EXPECT_FALSE(ActorHasMarker(actor));
  EXPECT_EQ(gPluginGlobals.markerFormId, 0u);

  Actor* withIdZero = fixtures::ActorWithRace(nullptr, {world.NewForm(0)});
  EXPECT_TRUE(ActorHasMarker(withIdZero));

  LoadOrder({kBaseGameFileName, kPluginFileName});
  EXPECT_TRUE(ActorHasMarker(actor));
  EXPECT_EQ(gPluginGlobals.markerFormId, kMarkerId);
  EXPECT_FALSE(ActorHasMarker(withIdZero));
  EXPECT_TRUE(world.seen.lookups.empty());
}

}  // namespace
