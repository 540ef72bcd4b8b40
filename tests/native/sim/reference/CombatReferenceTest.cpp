// The fake game's reading of the combat handler's rules, in the corners that no scenario file can
// reach (a file at position 255, a form the lookup has forgotten, names in another case): each
// case pins the reason the reference gives, and the plugin, run in-process on the same world,
// must do what the reference says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "events/StaticObjects.h"
#include "fixtures/WorldFixture.h"
#include "gamedata/FormIds.h"
#include "host/RuntimeBinding.h"
#include "log/IDebugLog.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/reference/CombatReference.h"
#include "sim/script/ScriptMachine.h"

namespace {

using sim::game::Prediction;
using sim::game::Reason;
using sim::game::Verdict;

// The files' names as the mod list writes them, and the same names in other letter cases or with
// another byte.
constexpr const char* kBase = kBaseGameFileName;
constexpr const char* kPlugin = kPluginFileName;

// `name` with its ASCII letters in upper case (U) or in mixed case (m), or with its
// first '.' turned into '_'; kept for the life of the tests.
const char* Changed(const char* name, char how) {
  static std::deque<std::string> kept;  // stays where it is as it grows
  std::string text = name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool letter = (text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z');
    if (how == 'U' && letter) text[i] = static_cast<char>(text[i] & ~0x20);
    if (how == 'm' && letter && i % 2 == 1) text[i] = static_cast<char>(text[i] | 0x20);
    if (how == 'm' && letter && i % 2 == 0) text[i] = static_cast<char>(text[i] & ~0x20);
  }
  if (how == '_') text[text.find('.')] = '_';
  kept.push_back(text);
  return kept.back().c_str();
}

// The game a case starts from: the files in this order; the keyword, marker and controller quest
// made in the files named `base` and `plugin` as the order writes them, when they have a position
// a form id can hold.
struct World {
  std::vector<fixtures::ModSlot> order;
  const char* base;
  const char* plugin;
};
const World kUsual{{kBase, kPlugin}, kBase, kPlugin};

struct Forms {
  TESForm* keyword = nullptr;
  TESForm* marker = nullptr;
  TESQuest* quest = nullptr;
  Actor* actor = nullptr;  // of the watched kind, without added forms
};

struct Case {
  const char* name;
  World world;
  std::function<void(Forms&)> arrange;
  Verdict verdict;
  bool setUp = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<fixtures::ModSlot> FillersThen(std::size_t fillers, const char* file) {
  std::vector<fixtures::ModSlot> order;
  static std::vector<std::string> names;
  while (names.size() < fillers) names.push_back("Filler" + std::to_string(names.size()) + ".esp");
  for (std::size_t i = 0; i < fillers; ++i) order.push_back(names[i].c_str());
  order.push_back(file);
  return order;
}

// The single-element list of the fake world, whose count may claim more than the one.
void Single(Forms& f, TESForm* form, std::uint32_t count) {
  sim::TheWorld().SetSingleAddedForm(f.actor, form, count);
}

class CombatReferenceTest : public fixtures::WorldTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    fixtures::WorldTest::SetUp();
    gDebugLog.Close();
    sim::ResetDispatchers();
    sim::TheScript().Reset();
  }

  Forms Build(const World& w) {
    fixtures::LoadOrder(w.order);
    Forms f;
    const std::size_t basePosition = PositionIn(w.order, w.base);
    const std::size_t pluginPosition = PositionIn(w.order, w.plugin);
    f.keyword = basePosition < 0xFF ? world.NewForm(world.IdIn(w.base, kKeywordLocalId))
                                    : world.NewForm(0xFF200001);
    if (pluginPosition < 0xFF) {
      f.marker = world.NewForm(world.IdIn(w.plugin, kMarkerLocalId));
      f.quest = world.NewQuest(world.IdIn(w.plugin, kControllerQuestLocalId), 1);
    }
    f.actor = fixtures::ActorWithRace(fixtures::RaceWithKeywords({f.keyword}));
    return f;
  }

  static std::size_t PositionIn(const std::vector<fixtures::ModSlot>& order, const char* file) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i].name && std::string(order[i].name) == file) return i;
    }
    return SIZE_MAX;
  }
};

TEST_P(CombatReferenceTest, GivesTheReasonAndThePluginDoesWhatItSays) {
  const Case& c = GetParam();
  Forms forms = Build(c.world);
  c.arrange(forms);
  ::testing::internal::CaptureStdout();  // the set-up's log lines
  gRuntime.AddSink(gRuntime.magicEffectDispatcher, &TheSetupSink());
  if (c.setUp) sim::Deliver(gRuntime.magicEffectDispatcher, nullptr);
  ::testing::internal::GetCapturedStdout();

  const Prediction p = sim::game::PredictCombatEvent(world, forms.actor, c.setUp);
  EXPECT_EQ(p.verdict, c.verdict) << sim::game::ReasonText(p.verdict);

  const sim::World::ThreadCalls before = sim::World::CallsOnThisThread();
  const TESCombatEvent event{forms.actor, nullptr, 7};
  const std::size_t calls = sim::Deliver(gRuntime.combatDispatcher, &event);
  const sim::World::ThreadCalls after = sim::World::CallsOnThisThread();
  EXPECT_EQ(calls, p.handlerInstalled ? 1u : 0u);
  const bool sent = p.verdict.reason == Reason::Sent;
  EXPECT_EQ(sim::TheScript().Events().size(), sent ? 1u : 0u);
  EXPECT_EQ(after.lookups - before.lookups, p.lookups * calls);
  EXPECT_EQ(after.lookedUp - before.lookedUp, p.lookedUp * calls);
  EXPECT_EQ(after.casts - before.casts, p.casts * calls);
}

void Nothing(Forms&) {}

INSTANTIATE_TEST_SUITE_P(
    Reference, CombatReferenceTest,
    ::testing::Values(
        Case{"Sent", kUsual, Nothing, {Reason::Sent, 1}},
        Case{"NamesInAnotherCase",
             {{Changed(kBase, 'U'), Changed(kPlugin, 'm')},
              Changed(kBase, 'U'),
              Changed(kPlugin, 'm')},
             Nothing,
             {Reason::Sent, 1}},
        Case{"NameDiffersOutsideLetters",
             {{kBase, Changed(kPlugin, '_')}, kBase, Changed(kPlugin, '_')},
             Nothing,
             {Reason::PluginFileInactive}},
        Case{"NoSetUpYet", kUsual, Nothing, {Reason::NoSetupYet}, false},
        Case{"NoSourceActor", kUsual, [](Forms& f) { f.actor = nullptr; }, {Reason::NoSourceActor}},
        Case{"BaseFileAtPosition255",
             {[] {
                auto order = FillersThen(254, kBase);
                order.insert(order.begin(), kPlugin);
                return order;
              }(),
              kBase, kPlugin},
             Nothing,
             {Reason::BaseFileMissing}},
        Case{"BaseFileAfterAGap",
             {{kPlugin, fixtures::NoEntry(), kBase}, kBase, kPlugin},
             Nothing,
             {Reason::BaseFileBehindGap}},
        Case{"KeywordLookupYieldsNone",
             kUsual,
             [](Forms& f) { sim::TheWorld().Forget(f.keyword->formId); },
             {Reason::RaceWithoutKeyword}},
        Case{"KeywordAmongNoneElements",
             kUsual,
             [](Forms& f) {
               f.actor = fixtures::ActorWithRace(fixtures::RaceWithKeywords(
                   {nullptr, sim::TheWorld().NewForm(0xFF200002), nullptr, f.keyword, nullptr}));
             },
             {Reason::Sent, 1}},
        Case{"KeywordOfTheSameIdElsewhere",
             kUsual,
             [](Forms& f) {
               // Another form under the keyword's id is not the form the lookup gives.
               TESForm* twin = sim::TheWorld().NewForm(0xFF200003);
               twin->formId = f.keyword->formId;
               f.actor = fixtures::ActorWithRace(fixtures::RaceWithKeywords({twin}));
             },
             {Reason::RaceWithoutKeyword}},
        Case{"RaceWithAnEmptyKeywordArray",
             kUsual,
             [](Forms& f) { f.actor = fixtures::ActorWithRace(fixtures::RaceWithKeywords({})); },
             {Reason::RaceWithoutKeyword}},
        Case{"MarkerAsTheSingleElementOfThree",
             kUsual,
             [](Forms& f) { Single(f, f.marker, 3); },
             {Reason::Marker}},
        Case{"SingleElementOfCountZero",
             kUsual,
             [](Forms& f) { Single(f, f.marker, 0); },
             {Reason::Sent, 1}},
        Case{"MarkerPastTheCount",
             kUsual,
             [](Forms& f) {
               sim::TheWorld().SetAddedForms(f.actor, {nullptr, f.marker});
               f.actor->addedForms.count = 1;
             },
             {Reason::Sent, 1}},
        Case{"MarkerIdWhereThePluginHasNoPosition",
             {{kBase, fixtures::NoEntry(), kPlugin}, kBase, kPlugin},
             [](Forms& f) { sim::TheWorld().SetAddedForms(f.actor, {f.marker}); },
             {Reason::NoControllerQuest}},
        Case{"PluginFileAtPosition255",
             {[] {
                auto order = FillersThen(254, kPlugin);
                order.insert(order.begin(), kBase);
                return order;
              }(),
              kBase, kPlugin},
             [](Forms& f) {
               // Without a position for the plugin's file its marker id is 0: a form of id 0
               // among the added forms is the marker then.
               sim::TheWorld().SetAddedForms(f.actor, {sim::TheWorld().NewForm(0)});
             },
             {Reason::Marker}},
        Case{"ControllerQuestForgotten",
             kUsual,
             [](Forms& f) { sim::TheWorld().Forget(reinterpret_cast<TESForm*>(f.quest)->formId); },
             {Reason::NoControllerQuest}},
        Case{"QuestFlagsAllButBit7",
             kUsual,
             [](Forms& f) { f.quest->flags = 0xFF7F; },
             {Reason::Sent, 1}},
        Case{"QuestBit0ClearAndStateSet",
             kUsual,
             [](Forms& f) {
               f.quest->flags = 0x0080;
               f.quest->state = 5;
             },
             {Reason::QuestFlagBit0Clear}},
        Case{"QuestStateWord",
             kUsual,
             [](Forms& f) { f.quest->state = 0xFFFFFFFF; },
             {Reason::QuestStateWord, 0xFFFFFFFF}},
        Case{"QuestWithoutAliases",
             kUsual,
             [](Forms& f) { f.quest->aliasCount = 0; },
             {Reason::NoAliases}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
