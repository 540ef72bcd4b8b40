#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/Events.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/runtime/GameExceptions.h"
#include "sim/runtime/Operations.h"
#include "sim/runtime/PluginCalls.h"

namespace {

using sim::SinkCall;
using sim::SinkCallKind;

struct Received {
  const void* sink;
  const void* event;
  const void* dispatcher;
};

// A sink that notes each event and may act on the dispatcher from inside its delivery.
struct TestSink final : BSTEventSink<TESCombatEvent> {
  std::vector<Received>* received = nullptr;
  void* removeOnEvent = nullptr;  // sink to remove during delivery
  std::uint32_t result = 0;
  bool raises = false;  // raises the game's exception, as a call into the game may
  std::atomic<const sim::PluginCall*> marked{nullptr};  // the innermost call into the plugin
  std::atomic<unsigned> count{0};

  VK_THISCALL std::uint32_t HandleEvent(const TESCombatEvent* event,
                                        EventDispatcher<TESCombatEvent>* dispatcher) override {
    ++count;
    if (received) received->push_back({this, event, dispatcher});
    if (removeOnEvent) sim::RemoveSink(dispatcher, removeOnEvent);
    marked = sim::InnermostPluginCall();
    if (raises) sim::RaiseGameException();
    return result;
  }
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetDispatchers(); }
  void TearDown() override { sim::ResetDispatchers(); }

  unsigned char dispatcher_[16] = {};
  unsigned char other_[16] = {};
  const TESCombatEvent event_{nullptr, nullptr, 3};
  std::vector<Received> received_;
};

TEST_F(Dispatch, RecordsEveryCallInOrderAndKeepsEachDispatchersSinks) {
  TestSink a, b;
  sim::AddSink(dispatcher_, &a);
  sim::AddSink(other_, &b);
  sim::AddSink(dispatcher_, &b);
  sim::RemoveSink(dispatcher_, &a);
  sim::RemoveSink(other_, &a);  // not there: recorded, changes nothing

  const std::vector<SinkCall> expected = {
      {SinkCallKind::Add, dispatcher_, &a}, {SinkCallKind::Add, other_, &b},
      {SinkCallKind::Add, dispatcher_, &b}, {SinkCallKind::Remove, dispatcher_, &a},
      {SinkCallKind::Remove, other_, &a},
  };
  EXPECT_EQ(sim::SinkCalls(), expected);
  EXPECT_EQ(sim::SinksOf(dispatcher_), (std::vector<const void*>{&b}));
  EXPECT_EQ(sim::SinksOf(other_), (std::vector<const void*>{&b}));
}

// The sink is called through slot 1 of its table as the game calls it: the sink in ECX, then the
// event and the delivering dispatcher.
TEST_F(Dispatch, DeliversToEachSinkInOrderWithEventAndDispatcher) {
  TestSink a, b;
  a.received = b.received = &received_;
  sim::AddSink(dispatcher_, &a);
  sim::AddSink(dispatcher_, &b);
  sim::AddSink(other_, &a);

  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 2u);

  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[0].sink, &a);
  EXPECT_EQ(received_[1].sink, &b);
  for (const Received& r : received_) {
    EXPECT_EQ(r.event, &event_);
    EXPECT_EQ(r.dispatcher, static_cast<const void*>(dispatcher_));
  }
}

TEST_F(Dispatch, SinkRemovingItselfDuringDeliveryLetsTheOthersHaveTheEvent) {
  TestSink first, self, last;
  self.removeOnEvent = &self;
  sim::AddSink(dispatcher_, &first);
  sim::AddSink(dispatcher_, &self);
  sim::AddSink(dispatcher_, &last);

  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 3u);
  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 2u);

  EXPECT_EQ(first.count, 2u);
  EXPECT_EQ(self.count, 1u);
  EXPECT_EQ(last.count, 2u);
  EXPECT_EQ(sim::SinksOf(dispatcher_), (std::vector<const void*>{&first, &last}));
}

TEST_F(Dispatch, SinkRemovedByAnEarlierOneMissesTheEvent) {
  TestSink remover, removed;
  remover.removeOnEvent = &removed;
  sim::AddSink(dispatcher_, &remover);
  sim::AddSink(dispatcher_, &removed);

  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 1u);
  EXPECT_EQ(removed.count, 0u);
}

// The game's list holds a sink as often as it was added; removal takes one entry at a time.
TEST_F(Dispatch, SinkAddedTwiceGetsEachEventTwiceUntilRemovedTwice) {
  TestSink twice;
  twice.removeOnEvent = &twice;
  sim::AddSink(dispatcher_, &twice);
  sim::AddSink(dispatcher_, &twice);

  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 2u);
  EXPECT_EQ(twice.count, 2u);
  EXPECT_TRUE(sim::SinksOf(dispatcher_).empty());
}

TEST_F(Dispatch, ResultOtherThanZeroEndsTheDelivery) {
  TestSink stopper, later;
  stopper.result = 1;
  sim::AddSink(dispatcher_, &stopper);
  sim::AddSink(dispatcher_, &later);

  EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 1u);
  EXPECT_EQ(later.count, 0u);
}

// A sink's call is a call into the plugin, marked as one while it runs, inside any call already
// running; once it returns, or the game's exception raised in it is caught, the thread's calls
// are as they were before it.
TEST_F(Dispatch, SinkCallIsMarkedWhileItRunsAndNoLongerOnceItReturnsOrRaises) {
  for (const bool raises : {false, true}) {
    TestSink sink;
    sink.raises = raises;
    sim::ResetDispatchers();
    sim::AddSink(dispatcher_, &sink);
    const sim::PluginCall outer;

    EXPECT_EQ(sim::Deliver(dispatcher_, &event_), 1u);
    EXPECT_NE(sink.marked.load(), nullptr) << "raises " << raises;
    EXPECT_NE(sink.marked.load(), &outer) << "raises " << raises;
    EXPECT_EQ(sim::InnermostPluginCall(), &outer) << "raises " << raises;
  }
  EXPECT_EQ(sim::InnermostPluginCall(), nullptr);
}

TEST_F(Dispatch, DeliveriesFromSeveralThreadsReachEverySinkOncePerEvent) {
  TestSink a, b, coming;
  sim::AddSink(dispatcher_, &a);
  sim::AddSink(dispatcher_, &b);
  constexpr unsigned kThreads = 4, kEvents = 500;

  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (unsigned i = 0; i < kEvents; ++i) sim::Deliver(dispatcher_, &event_);
    });
  }
  threads.emplace_back([&] {
    for (unsigned i = 0; i < kEvents; ++i) {
      sim::AddSink(dispatcher_, &coming);
      sim::RemoveSink(dispatcher_, &coming);
    }
  });
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(a.count, kThreads * kEvents);
  EXPECT_EQ(b.count, kThreads * kEvents);
  EXPECT_EQ(sim::SinksOf(dispatcher_), (std::vector<const void*>{&a, &b}));
}

}  // namespace
