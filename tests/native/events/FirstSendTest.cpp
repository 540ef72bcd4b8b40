#include <atomic>
#include <thread>

#include "EventsFixture.h"
#include "events/StaticObjects.h"
#include "host/ExceptionChain.h"
#include "sim/runtime/GameExceptions.h"

// The event name is built once a process, by the first send. Each case here runs in a process of
// its own in which nothing has been sent before it (see cmake/Native.cmake).
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class FirstSend : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    Installed();
  }
};

std::vector<sim::ScriptOp> OpsOf(const std::vector<sim::ScriptCall>& calls, std::size_t n) {
  std::vector<sim::ScriptOp> ops;
  for (std::size_t i = 0; i < n && i < calls.size(); ++i) ops.push_back(calls[i].op);
  return ops;
}

// Events that fail a test build nothing; the first that passes them all builds the name after it
// has the target's handle, just before it queues the event.
TEST_F(FirstSend, AfterTheHandleAndOnlyWhenEveryTestPasses) {
  Combat(nullptr);
  Combat(fixtures::ActorWithRace(fixtures::RaceWithKeywords({})));
  Combat(fixtures::ActorWithRace(watchedRace, {marker}));
  quest->state = 1;
  Combat(actor);
  quest->state = 0;
  quest->aliasCount = 0;
  Combat(actor);
  quest->aliasCount = 1;
  EXPECT_THAT(sim::TheScript().Calls(), IsEmpty());

  Combat(actor, 5);
  const auto calls = sim::TheScript().Calls();
  using Op = sim::ScriptOp;
  EXPECT_THAT(OpsOf(calls, 4), ElementsAre(Op::kGetHandlePolicy, Op::kCreateHandle,
                                           Op::kConstructFixedString, Op::kQueueEvent));
  ASSERT_THAT(calls, SizeIs(::testing::Ge(3u)));
  EXPECT_EQ(calls[2].self, &gEventName);
  Combat(actor, 6);
  EXPECT_EQ(sim::TheScript().Counts().constructFixedString, 1u);
  EXPECT_THAT(Queued(), SizeIs(2));
}

// First sends that meet on several threads: the name is built once, and no thread queues its
// event with the name before it is built.
TEST_F(FirstSend, FromSeveralThreadsAtOnceBuildsItOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      Combat(actor, static_cast<std::uint32_t>(t));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sim::TheScript().Counts().constructFixedString, 1u);
  EXPECT_THAT(Queued(), SizeIs(kThreads));
}

// The game's construction raises on the first send, and the game's unwind, caught by the
// dispatcher, passes over the send: the name is left not built, the plugin's registration is off
// the chain, and the next send builds the name and queues its event.
TEST_F(FirstSend, ThatRaisesLeavesTheNameForTheNextSendToBuild) {
  sim::TheScript().faults().constructionRaises = 1;
  Combat(actor, 5);
  EXPECT_EQ(gEventNameState, event_name::kNotBuilt);
  EXPECT_EQ(ExceptionChainHead(), nullptr) << "a registration left on the chain";
  EXPECT_THAT(Queued(), IsEmpty());

  Combat(actor, 6);
  EXPECT_EQ(gEventNameState, event_name::kBuilt);
  EXPECT_EQ(sim::TheScript().Counts().constructFixedString, 2u);
  ASSERT_THAT(Queued(), SizeIs(1));
  EXPECT_EQ(Queued()[0].values.at(1).data, 6u);
  EXPECT_STREQ(gEventName.data, "VK_OnCombat");
}

// What the send's frame holds ends as the game's unwind passes over it, once, as the compilers'
// own clean-up would have ended it had the exception been theirs.
int probesEnded = 0;
struct Probe {
  ~Probe() { ++probesEnded; }
};

std::uint32_t SendWithProbe(const void*, const void*, const void*) {
  const Probe probe;
  TheEventName(probe);
  return 0;
}

TEST_F(FirstSend, ThatRaisesEndsWhatTheSendHoldsInTheUnwind) {
  sim::TheScript().faults().constructionRaises = 1;
  std::uint32_t result = 1;
  EXPECT_TRUE(sim::CallSinkCatching(SendWithProbe, nullptr, nullptr, nullptr, result, nullptr));
  EXPECT_EQ(probesEnded, 1);
  EXPECT_EQ(gEventNameState, event_name::kNotBuilt);
}

// First sends on two threads meet while the construction raises on one: the other, waiting for
// it, builds the name and sends; neither is left waiting.
TEST_F(FirstSend, ThatRaisesOnOneThreadLetsTheOtherBuildIt) {
  sim::TheScript().faults().constructionRaises = 1;
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
      Combat(actor, static_cast<std::uint32_t>(t));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(gEventNameState, event_name::kBuilt);
  EXPECT_EQ(sim::TheScript().Counts().constructFixedString, 2u);
  EXPECT_THAT(Queued(), SizeIs(1));
}

}  // namespace
