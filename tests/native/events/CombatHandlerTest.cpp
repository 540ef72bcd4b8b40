/*
 * Delivers combat events to the installed handler and checks what reaches the script queue and
 * what the game was asked on the way. The fixture starts from an actor and a quest that pass every
 * condition, so a test spoils one thing and sees the event stop, or spoils nothing and sees it
 * sent. The rejection table walks the handler's chain of conditions in order, using the world's
 * notes of casts and lookups to tell where it ended. The later tests cover repeated events,
 * replaced quests, return values and several threads.
 */
#include <functional>
#include <ostream>
#include <thread>

#include "EventsFixture.h"
#include "gamedata/FormIds.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class CombatHandlerTest : public EventsTest {
 public:
  // For the arrangements of the rejection table.
  using EventsTest::actor;
  using EventsTest::marker;
  using EventsTest::quest;
  using fixtures::WorldTest::world;
  // Worked out at each call from the plugin's place in the mod list, so it holds for the world as
  // it stands.
  FormId QuestId() const { return world.IdIn(kPluginFileName, kControllerQuestLocalId); }

 protected:
  // The base makes the world and its records first; the plugin is installed into what is already
  // there.
  void SetUp() override {
    EventsTest::SetUp();
    Installed();
  }

  FormId KeywordId() const { return world.IdIn(kBaseGameFileName, kKeywordLocalId); }

  // Compares the target with the fixture's own quest, so it suits only events sent while that
  // quest is in use. The replacement test compares handles itself for this reason.
  void ExpectSentFor(const sim::QueuedEvent& event, const Actor* source, std::uint32_t state) {
    EXPECT_EQ(event.target, TargetHandle(quest));
    EXPECT_EQ(event.name, "VK_OnCombat");
    EXPECT_TRUE(event.filled);
    // The values are indexed below, so a wrong count has to end the helper here. It ends the
    // helper alone; the calling test goes on.
    ASSERT_THAT(event.values, SizeIs(2));
    EXPECT_EQ(event.values[0].type, sim::TheScript().ObjectType());
    // The actor's script object, bound to the actor; it goes when the event has been run.
    EXPECT_NE(event.values[0].object, nullptr);
    EXPECT_EQ(event.values[0].native, source);
    EXPECT_EQ(event.values[1].type, 3u);
    EXPECT_EQ(event.values[1].data, state);
  }
};

// The whole list of lookups is compared, so an extra one, a missing one or the quest before the
// keyword fails the test too.
TEST_F(CombatHandlerTest, AnActorOfTheWatchedKindSendsTheEventToTheFirstAlias) {
  Combat(actor, 1);
  ASSERT_THAT(Queued(), SizeIs(1));
  ExpectSentFor(Queued()[0], actor, 1);
  EXPECT_THAT(world.seen.lookups, ElementsAre(KeywordId(), QuestId()));
}

// Where the chain stops, and what the game was asked before it did.
struct Rejection {
  const char* name;
  std::function<void(CombatHandlerTest&)> arrange;
  bool withActor;
  std::size_t casts;
  std::vector<int> lookups;  // 0: the keyword, 1: the quest
};

// GoogleTest finds this by its name and argument type, and shows the row's name in place of its
// raw bytes.
void PrintTo(const Rejection& r, std::ostream* os) { *os << r.name; }

class CombatRejectionTest : public CombatHandlerTest,
                            public ::testing::WithParamInterface<Rejection> {};

TEST_P(CombatRejectionTest, SendsNothingAndStopsAsked) {
  const Rejection& c = GetParam();
  c.arrange(*this);
  // Taken after the arrangement, so that only the event itself can change the count. An unchanged
  // count shows that the handler stopped before turning to the script side, which an empty queue
  // alone would not.
  const auto before = sim::TheScript().Counts();
  Combat(c.withActor ? actor : nullptr);
  EXPECT_THAT(Queued(), IsEmpty());
  EXPECT_EQ(sim::TheScript().Counts().getHandlePolicy, before.getHandlePolicy);
  // Casts and lookups are compared as totals, not as differences, so an arrangement must not
  // itself make a cast or lookup that the world notes.
  EXPECT_THAT(world.seen.casts, SizeIs(c.casts));
  std::vector<FormId> lookups;
  // The table holds 0 and 1 because the real ids depend on the mod list of the world made for each
  // test.
  for (int which : c.lookups) lookups.push_back(which == 0 ? KeywordId() : QuestId());
  EXPECT_EQ(world.seen.lookups, lookups);
}

void Nothing(CombatHandlerTest&) {}

// Rows follow the chain, and the expected calls grow with it: no cast without an actor or a
// keyword id, one when the base is no NPC, two once the race's keywords are sought. The keyword
// lookup follows, then the quest's. For the flags, 0x0001 must be set and 0x0080 clear: 0xFFFE &
// ~0x0080 is 0xFF7E and lacks the first, while 0x0081 and 0xFFFF have both. A new condition in the
// handler needs its row at the matching place.
INSTANTIATE_TEST_SUITE_P(
    Chain, CombatRejectionTest,
    ::testing::Values(
        Rejection{"NoSourceActor", Nothing, false, 0, {}},
        Rejection{"KeywordNotResolved",
                  [](CombatHandlerTest&) { gPluginGlobals.keywordFormId = 0; },
                  true,
                  0,
                  {}},
        Rejection{"BaseNotAnNpc",
                  [](CombatHandlerTest& t) { t.actor->baseForm = t.world.NewForm(0x00001234); },
                  true,
                  1,
                  {}},
        Rejection{
            "RaceWithoutKeywords",
            [](CombatHandlerTest& t) { t.actor = fixtures::ActorWithRace(t.world.NewRace()); },
            true,
            2,
            {}},
        Rejection{"RaceLacksTheKeyword",
                  [](CombatHandlerTest& t) {
                    // The race has one keyword, but another one, so the array is not empty and the
                    // handler goes as far as looking up the watched keyword.
                    t.actor = fixtures::ActorWithRace(
                        fixtures::RaceWithKeywords({t.world.NewForm(0x00000777)}));
                  },
                  true,
                  2,
                  {0}},
        Rejection{"MarkerInTheArray",
                  [](CombatHandlerTest& t) {
                    // The marker comes second, so a search that looked at the first element alone
                    // would miss it and send the event.
                    t.world.SetAddedForms(t.actor, {t.world.NewForm(0x00000999), t.marker});
                  },
                  true,
                  2,
                  {0}},
        Rejection{"MarkerAsTheSingleElement",
                  [](CombatHandlerTest& t) { t.world.SetSingleAddedForm(t.actor, t.marker); },
                  true,
                  2,
                  {0}},
        Rejection{
            "NoQuest", [](CombatHandlerTest& t) { t.world.Forget(t.QuestId()); }, true, 2, {0, 1}},
        Rejection{"QuestNotStarted",
                  [](CombatHandlerTest& t) { t.quest->flags = 0xFFFE & ~0x0080; },
                  true,
                  2,
                  {0, 1}},
        Rejection{"QuestStopping",
                  [](CombatHandlerTest& t) { t.quest->flags = 0x0081; },
                  true,
                  2,
                  {0, 1}},
        Rejection{"QuestStoppingAmongEveryFlag",
                  [](CombatHandlerTest& t) { t.quest->flags = 0xFFFF; },
                  true,
                  2,
                  {0, 1}},
        Rejection{
            "QuestStateNotZero", [](CombatHandlerTest& t) { t.quest->state = 1; }, true, 2, {0, 1}},
        Rejection{"QuestStateHighBitOnly",
                  [](CombatHandlerTest& t) { t.quest->state = 0x80000000; },
                  true,
                  2,
                  {0, 1}},
        Rejection{
            "NoAlias", [](CombatHandlerTest& t) { t.quest->aliasCount = 0; }, true, 2, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the quest's id is kept: the form the game holds under it at each event is the one used.
TEST_F(CombatHandlerTest, AQuestFormReplacedBetweenEventsIsTheOneUsed) {
  Combat(actor, 1);
  quest->state = 1;  // the old form, were it kept, would stop the next event
  // Takes over the id while the old form still exists with its state of 1, so the second event is
  // sent only if the id is looked up again.
  TESQuest* replacement = world.NewQuest(QuestId(), 1);
  Combat(actor, 2);
  // The third event now finds no quest under the id, which is why three deliveries leave two
  // queued events.
  world.Forget(QuestId());
  Combat(actor, 3);
  const auto queued = Queued();
  ASSERT_THAT(queued, SizeIs(2));
  EXPECT_EQ(queued[0].target, TargetHandle(quest));
  EXPECT_EQ(queued[1].target, TargetHandle(replacement));
}

TEST_F(CombatHandlerTest, OtherQuestFlagsPlayNoPart) {
  // The counterpart of the flag rows above: 0xFF7F has every bit but 0x0080, and so includes the
  // required 0x0001.
  quest->flags = 0xFF7F;
  Combat(actor);
  EXPECT_THAT(Queued(), SizeIs(1));
}

TEST_F(CombatHandlerTest, TheCombatStateReachesTheScriptUnchanged) {
  // The last two values have the top bit set, so a narrowing or a limit on the way to the script
  // would show.
  const std::uint32_t states[] = {0, 1, 2, 0x80000000, 0xFFFFFFFF};
  for (std::uint32_t state : states) Combat(actor, state);
  const auto queued = Queued();
  ASSERT_THAT(queued, SizeIs(std::size(states)));
  for (std::size_t i = 0; i < std::size(states); ++i) ExpectSentFor(queued[i], actor, states[i]);
}

// The word between the source and the state is not the handler's to read.
TEST_F(CombatHandlerTest, IgnoresTheEventTargetWord) {
  // The middle word is an address that belongs to no record of the world, and 5 differs from it,
  // so a state read one word too early would not match.
  TESCombatEvent event{actor, reinterpret_cast<void*>(0xDEADBEEF), 5};
  sim::Deliver(gRuntime.combatDispatcher, &event);
  ASSERT_THAT(Queued(), SizeIs(1));
  ExpectSentFor(Queued()[0], actor, 5);
}

// State 0 is sent like any other, and the second event neither replaces the first nor merges with
// it.
TEST_F(CombatHandlerTest, EachEventOfOneActorSendsItsOwn) {
  Combat(actor, 1);
  Combat(actor, 0);
  const auto queued = Queued();
  ASSERT_THAT(queued, SizeIs(2));
  ExpectSentFor(queued[0], actor, 1);
  ExpectSentFor(queued[1], actor, 0);
}

TEST_F(CombatHandlerTest, TheEventNameIsBuiltOnceAndKept) {
  Combat(actor);
  Combat(actor);
  // Two sends may build the name once at most; none is accepted too, as when the name was already
  // in place.
  EXPECT_LE(sim::TheScript().Counts().constructFixedString, 1u);
  EXPECT_STREQ(gEventName.data, "VK_OnCombat");
}

TEST_F(CombatHandlerTest, ReturnsZeroOnEveryPath) {
  TESCombatEvent accepted{actor, nullptr, 1};
  TESCombatEvent noActor{nullptr, nullptr, 1};
  EXPECT_EQ(CallHandleEvent(&TheCombatHandler(), &accepted), 0u);
  EXPECT_EQ(CallHandleEvent(&TheCombatHandler(), &noActor), 0u);
  // Turns the event accepted above into a rejected one, so that the same call now takes a late way
  // out. Only the first of the three calls has queued anything.
  quest->state = 1;
  EXPECT_EQ(CallHandleEvent(&TheCombatHandler(), &accepted), 0u);
  EXPECT_THAT(Queued(), SizeIs(1));
}

// Delivery from several threads at once: every event sends exactly once, and every lock and
// handle reference taken is given back.
TEST_F(CombatHandlerTest, EventsFromSeveralThreadsEachSendOnce) {
  // Shares the watched race, so its events are accepted like the fixture actor's; the other
  // actor's race has no keywords and its events are rejected. All records are made before the
  // threads start, which then only deliver.
  Actor* second = fixtures::ActorWithRace(watchedRace);
  Actor* unwatched = fixtures::ActorWithRace(fixtures::RaceWithKeywords({}));
  constexpr int kThreads = 6;
  constexpr int kEvents = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEvents; ++i) {
        Combat(i % 3 == 0 ? unwatched : (t % 2 ? second : actor), static_cast<std::uint32_t>(t));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const auto queued = Queued();
  std::size_t expected = 0;
  // Of i from 0 to 199, 67 are multiples of 3 and go to the unwatched actor, which leaves 133 for
  // each thread and 798 for the six.
  for (int i = 0; i < kEvents; ++i) expected += i % 3 != 0;
  EXPECT_THAT(queued, SizeIs(expected * kThreads));
  // The threads' events may be queued in any order, so this checks what holds for each one and not
  // which actor or state comes where.
  for (const auto& event : queued) EXPECT_EQ(event.values[1].type, 3u);
}

}  // namespace
